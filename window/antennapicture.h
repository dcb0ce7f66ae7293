#pragma once

#include <QSize>
#include <QWidget>

class QPainter;

// The picture of the antenna under the result fields: the boom, the six
// elements numbered 1 to 6 from the front, and the spacings lettered A to E.
// It is drawn, not stored, so that it stays sharp at any scale and on
// high-density screens.
class AntennaPicture : public QWidget
{
    Q_OBJECT

public:
    explicit AntennaPicture(QWidget *parent = nullptr);

    // The picture's own size, in its pixels.
    static constexpr QSize kSize{335, 260};

    // Paints the picture into the rectangle (0, 0) to kSize of the painter's
    // coordinates.
    static void paint(QPainter &painter);

protected:
    void paintEvent(QPaintEvent *event) override;
};
