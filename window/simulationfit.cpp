// SPDX-License-Identifier: GPL-3.0-or-later
#include "simulationfit.h"

#include "screenfit.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>

namespace {

// The window's controls, inside the scroll area: at least as tall as they
// need at its width, with the sentences wrapped onto as many lines as that
// width takes and the plots at their least, which the scroll area keeps to.
class Content : public QWidget
{
public:
    Content() { setObjectName(QStringLiteral("contenu")); }

    // The height the controls prefer at that width, the plots at full size.
    int preferredHeight(int width) const { return layout()->totalHeightForWidth(width); }

    // The least height at that width, as the sentences wrap there: what the
    // scroll area makes the controls at the least.
    int heightForWidth(int width) const override { return layout()->totalMinimumHeightForWidth(width); }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        // Another width wraps the sentences onto other lines.
        if (event->size().width() != event->oldSize().width())
            updateGeometry();
        QWidget::resizeEvent(event);
    }
};

class Fit : public QObject
{
public:
    explicit Fit(QWidget *window)
        : QObject(window)
        , m_window(window)
    {
        // The sentences' labels height for width, as their lines wrap, which
        // the layout then counts.
        for (QLabel *label : window->findChildren<QLabel *>()) {
            if (!label->wordWrap())
                continue;
            QSizePolicy policy = label->sizePolicy();
            policy.setHeightForWidth(true);
            label->setSizePolicy(policy);
        }
        scrollWhenTooSmall();
        window->installEventFilter(this);
        m_content->installEventFilter(this);
        m_scroll->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Each time it opens, on the screen it opens on, before the window
        // system maps it.
        if (watched == m_window && event->type() == QEvent::Show && !event->spontaneous())
            fit();
        // Taller as the figures and sentences come, once their layout is
        // done, up to the screen's height.
        if (watched == m_content && event->type() == QEvent::LayoutRequest && m_window->isVisible())
            QTimer::singleShot(0, this, &Fit::grow);
        // A scroll bar that comes, or a window that grows, after Tab scrolled
        // to a control moves the view's edges: the control in focus is shown
        // whole again, as Tab showed it.
        if (watched == m_scroll->viewport() && event->type() == QEvent::Resize)
            QTimer::singleShot(0, this, &Fit::keepFocusShown);
        return false;
    }

private:
    // The window's controls in a scroll area that fills it: where the screen
    // is too small for them in the desktop's font, the window takes the
    // screen and scrolls, instead of squeezing its controls over one another.
    void scrollWhenTooSmall()
    {
        // The order of Tab, which moving the controls would make that of
        // their making again.
        QList<QWidget *> tabOrder;
        for (QWidget *next = m_window->nextInFocusChain(); next != m_window; next = next->nextInFocusChain())
            tabOrder << next;
        m_content = new Content;
        const QList<QWidget *> controls = m_window->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        m_content->setLayout(m_window->layout());
        for (QWidget *control : controls) {
            if (control->isWindow())
                continue; // the menu
            const bool hidden = control->isHidden();
            control->setParent(m_content);
            control->setHidden(hidden);
        }
        m_scroll = new QScrollArea(m_window);
        m_scroll->setObjectName(QStringLiteral("defilement"));
        m_scroll->setFrameShape(QFrame::NoFrame);
        m_scroll->setWidgetResizable(true);
        // Tab goes to the controls; the scroll area follows it to each.
        m_scroll->setFocusPolicy(Qt::NoFocus);
        m_scroll->verticalScrollBar()->setObjectName(QStringLiteral("defilementVertical"));
        m_scroll->horizontalScrollBar()->setObjectName(QStringLiteral("defilementHorizontal"));
        m_scroll->setWidget(m_content);
        auto *layout = new QVBoxLayout(m_window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_scroll);
        for (qsizetype i = 1; i < tabOrder.size(); ++i)
            QWidget::setTabOrder(tabOrder[i - 1], tabOrder[i]);
    }

    int room() const
    {
        return m_window->screen()->availableGeometry().height() - ScreenFit::frameHeightAllowance(m_window);
    }

    void fit()
    {
        const int sides = 2 * m_window->style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
        const int widest = m_window->screen()->availableGeometry().width() - sides;
        const int width = std::min(m_content->sizeHint().width(), widest);
        // With a scroll bar beside the controls where even at their least
        // they need more height than the screen has.
        const int bar = m_content->heightForWidth(width) > room()
                            ? m_window->style()->pixelMetric(QStyle::PM_ScrollBarExtent)
                            : 0;
        m_window->resize(std::min(width + bar, widest), std::min(m_content->preferredHeight(width), room()));
        // Whole on its screen, in its middle, where nothing placed it yet:
        // a window system may put a window this large where part of it
        // lies off the screen (Wine cascades it from the calculator's).
        if (!m_window->testAttribute(Qt::WA_Moved)) {
            const QRect available = m_window->screen()->availableGeometry();
            const int frameHeight = ScreenFit::frameHeightAllowance(m_window);
            m_window->move(available.left() + std::max(0, (available.width() - m_window->width() - sides) / 2),
                           available.top() + std::max(0, (available.height() - m_window->height() - frameHeight) / 2));
        }
    }

    void grow()
    {
        const int needed = std::min(m_content->preferredHeight(m_scroll->viewport()->width()), room());
        if (needed > m_window->height())
            m_window->resize(m_window->width(), needed);
    }

    void keepFocusShown()
    {
        QWidget *focus = m_window->focusWidget();
        if (focus && m_content->isAncestorOf(focus))
            m_scroll->ensureWidgetVisible(focus, 0, 0);
    }

    QWidget *m_window;
    Content *m_content = nullptr;
    QScrollArea *m_scroll = nullptr;
};

} // namespace

void fitWhenShown(QWidget *window)
{
    new Fit(window);
}
