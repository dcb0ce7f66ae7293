// SPDX-License-Identifier: GPL-3.0-or-later
#include "simulationfit.h"

#include "screenfit.h"

#include <QEvent>
#include <QLabel>
#include <QScreen>
#include <QStyle>
#include <QWidget>

#include <algorithm>

namespace {

class Fit : public QObject
{
public:
    explicit Fit(QWidget *window)
        : QObject(window)
        , m_window(window)
    {
        // The sentences' labels height for width, as their lines wrap: the
        // window's least height then counts the lines they wrap onto at its
        // least width.
        for (QLabel *label : window->findChildren<QLabel *>()) {
            if (!label->wordWrap())
                continue;
            QSizePolicy policy = label->sizePolicy();
            policy.setHeightForWidth(true);
            label->setSizePolicy(policy);
        }
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Each time it opens, on the screen it opens on, before the window
        // system maps it.
        if (watched != m_window || event->type() != QEvent::Show || event->spontaneous())
            return false;
        fit();
        return false;
    }

private:
    void fit()
    {
        const QRect available = m_window->screen()->availableGeometry();
        const int sides = 2 * m_window->style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
        const int width = std::max(m_window->minimumSizeHint().width(),
                                   std::min(m_window->sizeHint().width(), available.width() - sides));
        const int room = available.height() - ScreenFit::frameHeightAllowance(m_window);
        const int height = std::max(m_window->minimumSizeHint().height(), std::min(m_window->heightForWidth(width), room));
        m_window->resize(width, height);
    }

    QWidget *m_window;
};

} // namespace

void fitWhenShown(QWidget *window)
{
    new Fit(window);
}
