/*
 * Checks what users of the notification center rely on: handlers run inside post(), in the order
 * they were registered, and stop being called once their observer is removed or destroyed. The
 * handlers append to a local Log or set a captured variable, and the tests compare the result
 * right after the post. No event loop is needed, because delivery is synchronous.
 */
#include "SystemLayer/AppNotificationCenter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Records, in order, what each observer heard.
struct Log {
    std::vector<std::string> lines;
    // The handler keeps a pointer to this Log and its own copy of the name, so the Log must stay
    // in place for as long as a post can reach the handler. With who "first", a post of "a" adds
    // "first:a".
    AppNotificationCenter::Handler record(const std::string& who)
    {
        return [this, who](const AppNotification& note) { lines.push_back(who + ":" + note.name.toStdString()); };
    }
};

} // namespace

TEST(AppNotificationCenter, DeliversPerNameInRegistrationOrderWithObjectAndUserInfo)
{
    AppNotificationCenter center;
    QObject first, second;
    Log log;
    center.addObserver(&second, QStringLiteral("a"), log.record("second"));
    center.addObserver(&first, QStringLiteral("a"), log.record("first"));
    center.addObserver(&first, QStringLiteral("b"), log.record("first"));
    AppNotification heard;
    center.addObserver(&second, QStringLiteral("b"), [&](const AppNotification& note) { heard = note; });

    center.post(QStringLiteral("a"));
    center.post(QStringLiteral("unheard"));
    center.post(QStringLiteral("b"), false, {{QStringLiteral("panelSize"), 264.0}});

    // "unheard" has no observer and adds no line. "second" comes before "first" because it
    // registered first, whatever the order in which the objects were declared.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"second:a", "first:a", "first:b"}));
    EXPECT_EQ(heard.name, QStringLiteral("b"));
    // toBool() is also false for an invalid variant, so the type is checked first to prove that a
    // false object was really delivered.
    ASSERT_EQ(heard.object.metaType(), QMetaType::fromType<bool>());
    EXPECT_FALSE(heard.object.toBool());
    EXPECT_EQ(heard.userInfo.value(QStringLiteral("panelSize")).toDouble(), 264.0);

    // No object is an invalid variant, not a false one.
    center.post(QStringLiteral("b"));
    EXPECT_FALSE(heard.object.isValid());
}

TEST(AppNotificationCenter, APostInsideAHandlerIsDeliveredBeforeTheHandlerGoesOn)
{
    AppNotificationCenter center;
    QObject outer, inner;
    Log log;
    center.addObserver(&outer, QStringLiteral("outer"), [&](const AppNotification&) {
        log.lines.push_back("outer begins");
        center.post(QStringLiteral("inner"));
        log.lines.push_back("outer goes on");
    });
    center.addObserver(&inner, QStringLiteral("inner"), log.record("inner"));
    center.post(QStringLiteral("outer"));
    EXPECT_EQ(log.lines, (std::vector<std::string>{"outer begins", "inner:inner", "outer goes on"}));
}

TEST(AppNotificationCenter, RemovedOrDestroyedObserversHearNothingMore)
{
    AppNotificationCenter center;
    QObject kept, removed;
    auto destroyed = std::make_unique<QObject>();
    Log log;
    for (const char* name : {"a", "b"}) {
        center.addObserver(&kept, QString::fromLatin1(name), log.record("kept"));
        center.addObserver(&removed, QString::fromLatin1(name), log.record("removed"));
        center.addObserver(destroyed.get(), QString::fromLatin1(name), log.record("destroyed"));
    }
    // One call without a name has to drop the registrations for both "a" and "b".
    center.removeObserver(&removed);
    // No removeObserver() goes before this, so the center has to notice the destruction by itself.
    destroyed.reset();
    center.post(QStringLiteral("a"));
    center.post(QStringLiteral("b"));
    EXPECT_EQ(log.lines, (std::vector<std::string>{"kept:a", "kept:b"}));

    // Registering again after removal works as a new registration.
    center.addObserver(&removed, QStringLiteral("a"), log.record("removed"));
    log.lines.clear();
    center.post(QStringLiteral("a"));
    EXPECT_EQ(log.lines, (std::vector<std::string>{"kept:a", "removed:a"}));
}

TEST(AppNotificationCenter, AnObserverRemovedOrDestroyedDuringAPostIsNotCalledInIt)
{
    AppNotificationCenter center;
    QObject first, removedBy;
    auto destroyedBy = std::make_unique<QObject>();
    Log log;
    center.addObserver(&first, QStringLiteral("a"), [&](const AppNotification&) {
        log.lines.push_back("first");
        // Both observers are still registered when this post begins, so the center has to check
        // again before each call; a list fixed at the start would still reach them.
        center.removeObserver(&removedBy);
        destroyedBy.reset();
        // Added during the post: heard from the next post on.
        center.addObserver(&first, QStringLiteral("a"), log.record("late"));
    });
    center.addObserver(&removedBy, QStringLiteral("a"), log.record("removed"));
    center.addObserver(destroyedBy.get(), QStringLiteral("a"), log.record("destroyed"));
    center.post(QStringLiteral("a"));
    EXPECT_EQ(log.lines, (std::vector<std::string>{"first"}));
}

TEST(AppNotificationCenter, AMemberFunctionObservesLikeAHandler)
{
    struct Panel : QObject {
        int resized = 0;
        void containerDidResize(const AppNotification&) { ++resized; }
    } panel;
    AppNotificationCenter center;
    center.addObserver(&panel, QStringLiteral("leftPanelDidResize"), &Panel::containerDidResize);
    center.post(QStringLiteral("leftPanelDidResize"));
    EXPECT_EQ(panel.resized, 1);
    // A null observer registers nothing.
    center.addObserver(nullptr, QStringLiteral("leftPanelDidResize"), [](const AppNotification&) { FAIL(); });
    // The panel hears this post too; the handler given with the null observer would fail the test
    // if it ran.
    center.post(QStringLiteral("leftPanelDidResize"));
}
