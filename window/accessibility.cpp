// SPDX-License-Identifier: GPL-3.0-or-later
#include "accessibility.h"

#include "controls.h"
#include "report.h"

#include <QAccessibleWidget>
#include <QLabel>

#include <algorithm>
#include <numeric>
#include <vector>

namespace accessibility {
namespace {

// Marks a widget with the description it asks for; found by its type, and
// gone with the widget.
class Described : public QObject
{
    Q_OBJECT

public:
    enum class As { Window, ResultField, Image };

    Described(QWidget *widget, As as)
        : QObject(widget)
        , as(as)
    {
    }

    const As as;
};

// A result field's name and text are what it measures, its value and its
// unit; the total has no accessible name, since its caption is told as the
// label that names it: its name is its value alone, empty before the first
// "Calculer", rather than after its caption, which would be heard twice.
class ResultField : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    explicit ResultField(QLabel *label)
        : QAccessibleWidget(label, QAccessible::StaticText)
    {
    }

    QString text(QAccessible::Text kind) const override
    {
        // Not its tooltip, which says what its name says already.
        if (kind == QAccessible::Description)
            return {};
        if (kind != QAccessible::Name)
            return QAccessibleWidget::text(kind);
        const QString value = label()->text();
        const QString measured = widget()->accessibleName();
        if (value.isEmpty())
            return measured;
        return measured.isEmpty() ? withUnit(value) : measured + u' ' + withUnit(value);
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // The text, which nobody selects nor moves a cursor in.
    void selection(int, int *start, int *end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int start, int end) const override { return spoken().mid(start, end - start); }
    int characterCount() const override { return static_cast<int>(spoken().size()); }
    // Every character lies in the field: only the value is drawn.
    QRect characterRect(int) const override { return rect(); }
    int offsetAtPoint(const QPoint &point) const override { return rect().contains(point) ? 0 : -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int *start, int *end) const override
    {
        *start = *end = offset;
        return {};
    }

private:
    const QLabel *label() const { return static_cast<const QLabel *>(widget()); }
    QString spoken() const { return text(QAccessible::Name); }
};

// The window, with its controls in the order the eye reads them: line by
// line from the top, each line from the left. The order in which they were
// made says what lies above what, not how they read.
class Window : public QAccessibleWidget
{
public:
    explicit Window(QWidget *window)
        : QAccessibleWidget(window, QAccessible::Window)
    {
    }

    int childCount() const override { return static_cast<int>(children().size()); }
    QAccessibleInterface *child(int index) const override
    {
        const auto all = children();
        return index >= 0 && index < static_cast<int>(all.size()) ? all[static_cast<std::size_t>(index)] : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        const auto all = children();
        const auto found = std::find(all.begin(), all.end(), child);
        return found == all.end() ? -1 : static_cast<int>(found - all.begin());
    }

private:
    std::vector<QAccessibleInterface *> children() const
    {
        std::vector<QAccessibleInterface *> controls;
        std::vector<QRect> places;
        for (int i = 0; i < QAccessibleWidget::childCount(); ++i) {
            controls.push_back(QAccessibleWidget::child(i));
            places.push_back(controls.back()->rect());
        }
        std::vector<QAccessibleInterface *> all;
        for (const std::size_t i : readingOrder(places))
            all.push_back(controls[i]);
        // Last, where there is one: the notification, which nothing draws.
        if (auto *announcer = widget()->findChild<Announcer *>(QString(), Qt::FindDirectChildrenOnly)) {
            if (QAccessibleInterface *notification = announcer->notification())
                all.push_back(notification);
        }
        return all;
    }
};

// Consulted before Qt's own descriptions, for the most derived class first.
QAccessibleInterface *describe(const QString &, QObject *object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    const auto *described = object->findChild<Described *>(QString(), Qt::FindDirectChildrenOnly);
    if (!described)
        return nullptr;
    switch (described->as) {
    case Described::As::Window:
        return new Window(static_cast<QWidget *>(object));
    case Described::As::ResultField:
        return new ResultField(static_cast<QLabel *>(object));
    case Described::As::Image:
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Graphic);
    }
    return nullptr;
}

} // namespace

void install()
{
    QAccessible::installFactory(describe);
}

void describeWindow(QWidget *window)
{
    new Described(window, Described::As::Window);
}

void describeResultField(QLabel *label)
{
    new Described(label, Described::As::ResultField);
}

void describeImage(QWidget *widget)
{
    new Described(widget, Described::As::Image);
}

namespace {

// Whether two controls lie on one line, as the eye reads: each one's middle
// is level with the other. A picture behind a column of fields lies on no
// line of theirs.
bool onOneLine(const QRect &a, const QRect &b)
{
    auto within = [](int y, const QRect &r) { return y >= r.top() && y <= r.bottom(); };
    return within(a.center().y(), b) && within(b.center().y(), a);
}

} // namespace

std::vector<std::size_t> readingOrder(const std::vector<QRect> &places)
{
    std::vector<std::size_t> byTop(places.size());
    std::iota(byTop.begin(), byTop.end(), std::size_t(0));
    std::stable_sort(byTop.begin(), byTop.end(),
                     [&places](std::size_t a, std::size_t b) { return places[a].top() < places[b].top(); });
    std::vector<std::vector<std::size_t>> lines;
    for (const std::size_t control : byTop) {
        if (lines.empty() || !onOneLine(places[lines.back().front()], places[control]))
            lines.emplace_back();
        lines.back().push_back(control);
    }
    std::vector<std::size_t> order;
    for (auto &line : lines) {
        std::stable_sort(line.begin(), line.end(),
                         [&places](std::size_t a, std::size_t b) { return places[a].left() < places[b].left(); });
        order.insert(order.end(), line.begin(), line.end());
    }
    return order;
}

QString withUnit(const QString &value)
{
    return value + u' ' + controls::kSpokenUnit.toString();
}

QString spoken(const QString &shown)
{
    return QString::fromStdString(simulation::SpokenText(shown.toStdString()));
}

} // namespace accessibility

#include "accessibility.moc"
