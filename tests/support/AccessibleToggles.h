#pragma once

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QButtonGroup>
#include <QDialog>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

// A checkable button toggled through the accessibility interface (a screen reader, switch
// access) must act as a click does. The walk below checks it for every checkable button of a
// page: the same button is clicked on one page and toggled on another made alike, and both must
// have written the same commands and show the same state afterwards.
namespace AccessibleToggles {

// What the accessibility interface does when it toggles `button`; false when it offers no
// toggle for it.
inline bool toggle(QAbstractButton *button)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(button);
    QAccessibleActionInterface *actions = iface ? iface->actionInterface() : nullptr;
    const QString toggleAction = QAccessibleActionInterface::toggleAction();
    if (!actions || !actions->actionNames().contains(toggleAction))
        return false;
    actions->doAction(toggleAction);
    return true;
}

inline bool exclusive(const QAbstractButton *button)
{
    return button->group() ? button->group()->exclusive() : button->autoExclusive();
}

// Runs `act` with every popup menu or dialog it opens closed at once, so the walk never waits.
inline void unattended(const std::function<void()> &act)
{
    QTimer closer;
    closer.setInterval(0);
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
            dialog->reject();
    });
    closer.start();
    act();
}

template <class Page>
struct Walk
{
    std::function<std::unique_ptr<Page>()> make;
    std::function<QWidget *(Page &)> root;
    // Every command the page's devices were sent.
    std::function<QStringList(Page &)> written = [](Page &page) { return page.sent; };

    QList<QPointer<QAbstractButton>> buttons(Page &page) const
    {
        QList<QPointer<QAbstractButton>> found;
        // The page's own window only: a dialog the page owns is a page of its own.
        QWidget *const window = root(page)->window();
        for (QAbstractButton *b : root(page)->template findChildren<QAbstractButton *>()) {
            if (b->isCheckable() && b->window() == window)
                found << b;
        }
        return found;
    }

    // Two pages made alike: every enabled checkable button is clicked on one and toggled on the
    // other, in the same order, so the pages stay alike as long as each toggle acts as the click
    // did. A down button of an exclusive group is left out: the interface cannot put it up, and
    // it is down already. Returns how many buttons wrote anything, so a caller can see that the
    // walk reached the devices.
    int run() const
    {
        int writing = 0;
        const auto clicked = make();
        const auto toggled = make();
        const auto byClick = buttons(*clicked);
        const auto byToggle = buttons(*toggled);
        if (!QTest::qCompare(byToggle.size(), byClick.size(), "buttons", "buttons", __FILE__,
                             __LINE__))
            return writing;
        for (qsizetype i = 0; i < byClick.size(); ++i) {
            QAbstractButton *a = byClick[i];
            QAbstractButton *b = byToggle[i];
            if (!a || !b)
                continue; // gone with a page part an earlier button rebuilt
            const QString name = a->objectName().isEmpty() ? a->text() : a->objectName();
            if (!QTest::qVerify(b->objectName() == a->objectName() &&
                                    b->isEnabled() == a->isEnabled() &&
                                    b->isChecked() == a->isChecked(),
                                "alike", qPrintable(QStringLiteral("pages alike before ") + name),
                                __FILE__, __LINE__))
                return writing;
            if (!a->isEnabled() || (exclusive(a) && a->isChecked()))
                continue;
            const qsizetype clickStart = written(*clicked).size();
            const qsizetype toggleStart = written(*toggled).size();
            unattended([a] { a->click(); });
            bool offered = false;
            unattended([&] { offered = toggle(b); });
            if (!QTest::qVerify(offered, "toggle offered", qPrintable(name), __FILE__, __LINE__))
                return writing;
            const QStringList clickWrote = written(*clicked).mid(clickStart);
            if (!QTest::qCompare(written(*toggled).mid(toggleStart), clickWrote,
                                 qPrintable(name + QStringLiteral(" toggled")),
                                 "the same clicked", __FILE__, __LINE__))
                return writing;
            if (!QTest::qCompare(b->isChecked(), a->isChecked(),
                                 qPrintable(name + QStringLiteral(" shows")),
                                 "what a click leaves", __FILE__, __LINE__))
                return writing;
            if (!clickWrote.isEmpty())
                ++writing;
        }
        return writing;
    }
};

// Runs the walk; at least `writing` of the buttons must have reached the devices.
template <class Page>
void verify(const Walk<Page> &walk, int writing)
{
    const int wrote = walk.run();
    if (!QTest::currentTestFailed())
        QVERIFY2(wrote >= writing, qPrintable(QString::number(wrote)));
}

} // namespace AccessibleToggles
