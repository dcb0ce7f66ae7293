// SPDX-License-Identifier: GPL-3.0-or-later
#include "accessibility.h"

#include "calculation.h"

#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QLabel>

using namespace Qt::StringLiterals;

namespace {

// A result field is named by what it measures, its tooltip, then its value;
// the total has no tooltip, and its caption is told as the label that names
// it, so it is named by its value alone: empty before the first "Calculer",
// rather than after its caption, which would then be heard twice.
class ResultField : public QAccessibleWidget
{
public:
    explicit ResultField(QLabel *label)
        : QAccessibleWidget(label, QAccessible::StaticText)
    {
    }

    QString text(QAccessible::Text kind) const override
    {
        const auto *label = static_cast<const QLabel *>(widget());
        switch (kind) {
        case QAccessible::Name:
            return label->toolTip().isEmpty() ? label->text() : label->toolTip() + u' ' + label->text();
        case QAccessible::Description:
            return u"en centimètres"_s;
        default:
            return QAccessibleWidget::text(kind);
        }
    }
};

// What a screen reader is given to speak at once: an object outside the
// window's tree of children, so that nothing reads it twice or finds it on
// the screen.
class Notice : public QAccessibleObject
{
public:
    explicit Notice(QObject *object)
        : QAccessibleObject(object)
    {
    }

    void setMessage(const QString &message) { m_message = message; }

    QAccessibleInterface *parent() const override
    {
        return QAccessible::queryAccessibleInterface(object()->parent());
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QString text(QAccessible::Text kind) const override
    {
        return kind == QAccessible::Name ? m_message : QString();
    }
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QAccessible::State state() const override { return {}; }

private:
    QString m_message;
};

constexpr auto kNoticeName = "annonce"_L1;

bool isResultFieldOfTheWindow(const QObject *object)
{
    const QObject *window = object->parent();
    return window && window->inherits("Vesk") && isResultField(object->objectName());
}

// Consulted before Qt's own descriptions, for the most derived class first.
QAccessibleInterface *describe(const QString &className, QObject *object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto *widget = static_cast<QWidget *>(object);
    // As a plain widget, the window would be a "filler", which no screen
    // reader announces as a window nor reads the title of.
    if (className == "Vesk"_L1)
        return new QAccessibleWidget(widget, QAccessible::Window);
    if (className == "QLabel"_L1 && isResultFieldOfTheWindow(object))
        return new ResultField(static_cast<QLabel *>(widget));
    return nullptr;
}

} // namespace

namespace accessibility {

void install()
{
    QAccessible::installFactory(describe);
}

void announce(QWidget *window, const QString &message)
{
    QObject *anchor = window->findChild<QObject *>(kNoticeName, Qt::FindDirectChildrenOnly);
    if (!anchor) {
        anchor = new QObject(window);
        anchor->setObjectName(kNoticeName);
        // The cache owns the description, and deletes it with its object.
        QAccessible::registerAccessibleInterface(new Notice(anchor));
    }
    auto *notice = static_cast<Notice *>(QAccessible::queryAccessibleInterface(anchor));
    notice->setMessage(message);
    QAccessibleEvent shown(notice, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}

} // namespace accessibility
