/*
 * Checks that broadcasts reach the registered callbacks in order, even when a callback changes the
 * registrations or throws while a broadcast is running. One callback, Heard, serves the listeners:
 * it writes the listener's name to a shared log and then makes the changes that listener asks for.
 * The tests compare the log with the expected sequence of calls.
 */
#include "host/Notify.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int kCode = 0x7F01;  // a code no host part broadcasts

struct Listener {
    std::string name;
    std::vector<std::string>* log;
    Listener* other = nullptr;  // unregistered by this one's call
    bool removeSelf = false;
    bool addOther = false;
};

void Heard(void* param, NotifyInfo* info)
{
    auto* l = static_cast<Listener*>(param);
    // The param of a broadcast must point to a std::string here; it is logged after the name, as
    // in "a:p". Without one the name stands alone.
    l->log->push_back(l->name + (info->callParam ? ":" + *static_cast<std::string*>(info->callParam) : ""));
    if (l->removeSelf)
        UnRegisterNotification(Heard, l, info->intcode);
    if (l->other != nullptr) {
        if (l->addOther)
            RegisterNotification(Heard, l->other, info->intcode);
        else
            UnRegisterNotification(Heard, l->other, info->intcode);
    }
}

class NotifyTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Leaving out the code removes a listener under whatever codes it has. Registrations
        // outlive the fixture, so without this a later broadcast would be handed dead pointers.
        for (Listener* l : {&a, &b, &c})
            UnRegisterNotification(Heard, l);
    }
    std::vector<std::string> log;
    Listener a{"a", &log};
    Listener b{"b", &log};
    Listener c{"c", &log};
};

TEST_F(NotifyTest, CallbackUnregistersItselfDuringBroadcast)
{
    // b comes right after a, so a removal that shifted the list under the running loop would skip
    // b in the first broadcast.
    a.removeSelf = true;
    ASSERT_EQ(RegisterNotification(Heard, &a, kCode), 1);
    ASSERT_EQ(RegisterNotification(Heard, &b, kCode), 1);
    BroadcastNotification(kCode);
    BroadcastNotification(kCode);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "b"}));
}

TEST_F(NotifyTest, ChangesDuringBroadcastApplyToLaterCallbacksAndBroadcasts)
{
    struct Case {
        const char* name;
        bool addOther;
        std::vector<std::string> expected;
    } cases[] = {
        // a removes c before c's turn: c is not called.
        {"unregister a later one", false, {"a", "b", "a", "b"}},
        // a adds c (not registered yet): c joins from the next broadcast.
        {"register a new one", true, {"a", "b", "a", "b", "c"}},
    };
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.name);
        // The rows share one fixture, so the registrations of the row before have to go first, or
        // they would add calls to this row's log.
        TearDown();
        log.clear();
        a.other = &c;
        a.addOther = cs.addOther;
        RegisterNotification(Heard, &a, kCode);
        RegisterNotification(Heard, &b, kCode);
        if (!cs.addOther)
            RegisterNotification(Heard, &c, kCode);
        BroadcastNotification(kCode);
        // With no other listener to act on, a changes nothing in the second broadcast, which then
        // shows just the effect of the first.
        a.other = nullptr;
        BroadcastNotification(kCode);
        EXPECT_EQ(log, cs.expected);
    }
}

void Throws(void*, NotifyInfo*)
{
    // The thrown value is an int, so a handler for std::exception alone would let it through.
    throw 42;
}

TEST_F(NotifyTest, FailingCallbackDoesNotStopTheBroadcast)
{
    RegisterNotification(Throws, nullptr, kCode);
    RegisterNotification(Heard, &a, kCode);
    BroadcastNotification(kCode);
    // The fixture's TearDown removes only Heard for a, b and c, so this registration has to be
    // removed here.
    UnRegisterNotification(Throws, nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"a"}));
}

TEST_F(NotifyTest, RegistrationIsByProcParamAndCode)
{
    std::string param = "p";
    EXPECT_EQ(RegisterNotification(Heard, &a, kCode), 1);
    EXPECT_EQ(RegisterNotification(Heard, &a, kCode), 0);
    EXPECT_EQ(RegisterNotification(Heard, &a, kCode + 1), 1);
    EXPECT_EQ(RegisterNotification(nullptr, &a, kCode), 0);
    BroadcastNotification(kCode + 1, &param);
    BroadcastNotification(kCode + 2);
    EXPECT_EQ(log, (std::vector<std::string>{"a:p"}));
    EXPECT_EQ(UnRegisterNotification(Heard, &a, kCode), 1);
    EXPECT_EQ(UnRegisterNotification(Heard, &a, kCode), 0);
    // The registration under kCode is already gone, so the call without a code finds the one under
    // kCode + 1.
    EXPECT_EQ(UnRegisterNotification(Heard, &a), 1);
    BroadcastNotification(kCode + 1);
    EXPECT_EQ(log.size(), 1u);
}

}  // namespace
