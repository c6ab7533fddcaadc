// Each room of the device manager on its own: no facade, no other room.

#include "DiscoveryTestSupport.h"
#include "Core/5-Devices/DeviceManager/Inbox.h"

#include "DeviceManager/Discovery/DeviceList.h"
#include "DeviceManager/Discovery/MidiInputRouter.h"
#include "DeviceManager/Discovery/PedalDetector.h"
#include "DeviceManager/Discovery/PortScanner.h"
#include "Core/5-Devices/DeviceManager/MidiDevice/ConnectionRig.h"
#include "Models/DCPreset.h"

using namespace DiscoveryTest;
using PedalSim::Message;

namespace {

// A bare device for the list tests. Its serial number is set to the key, so the key a test lists
// it under and the one the device reports agree. The queues are shut down in this destructor,
// while the derived object still exists, and not left to the base class.
class Listed : public DC::BaseDevice {
public:
    Listed(DC::DeviceType type, const std::string& key) : BaseDevice(type) { setSerialNumber(key); }
    ~Listed() override { shutdownQueues(); }
};

std::shared_ptr<Listed> listed(DC::DeviceType type, const std::string& key)
{
    // setSharedPtr needs the owning pointer, which exists only once make_shared has returned, so
    // this step cannot move into the constructor. Devices are therefore made through this function
    // and not directly.
    auto device = std::make_shared<Listed>(type, key);
    device->setSharedPtr(device);
    return device;
}

// A pedal on its own port pair, with the engine's two ports open on it.
struct PortPair {
    // Plugging comes first: both ports are found by name in the service's lists, and the pedal's
    // name is not there before. The parameter hides the member of the same name and has been moved
    // from by the time the body runs, so the body has to write this->pedal; plain pedal would be
    // an empty pointer.
    PortPair(PedalSim::VirtualMidi& midi, std::shared_ptr<PedalSim::SimPedal> pedal) : pedal(std::move(pedal))
    {
        midi.plug(this->pedal);
        const auto name = PedalSim::usbPortName(this->pedal->config().model);
        in = std::make_shared<MidiInPort>(PortAddress(name, WireTest::indexOf(midi.inputPortNames(), name)));
        // Inputs and outputs are numbered in lists of their own, so the index is looked up once
        // per direction instead of being reused.
        out = MidiOutPort::makePort(PortAddress(name, WireTest::indexOf(midi.outputPortNames(), name)));
    }
    std::shared_ptr<PedalSim::SimPedal> pedal;
    std::shared_ptr<MidiInPort> in;
    std::shared_ptr<MidiOutPort> out;
};

} // namespace

// ---- the device list

TEST(DeviceListRoom, MarksFollowTheCurrentDeviceAndItsRemoval)
{
    DeviceList list;
    auto osmuth = listed(DC::Osmuth, "A");
    auto tobb = listed(DC::Tobb, "B");
    EXPECT_TRUE(list.add("A", osmuth)) << "the first device of an empty list";
    EXPECT_FALSE(list.add("B", tobb));

    bool listedAlready = false;
    // The two answers are separate: the return value tells whether the current device changed,
    // listedAlready whether the device was in the list. A repeated call for osmuth changes nothing
    // and returns false.
    EXPECT_TRUE(list.makeCurrent(osmuth, listedAlready));
    EXPECT_TRUE(listedAlready);
    EXPECT_FALSE(list.makeCurrent(osmuth, listedAlready)) << "current already";
    // Moving on to tobb has to take the mark off osmuth in the same call, or two devices would
    // carry mIsCurrent.
    EXPECT_TRUE(list.makeCurrent(tobb, listedAlready));
    EXPECT_FALSE(osmuth->mIsCurrent.load());
    EXPECT_TRUE(tobb->mIsCurrent.load());

    // remove returns whether the device taken out was the current one. osmuth lost the mark to
    // tobb above, so its removal gives false and leaves the current device alone.
    EXPECT_FALSE(list.remove(osmuth));
    EXPECT_TRUE(list.remove(tobb)) << "it was the current device";
    EXPECT_FALSE(tobb->mIsCurrent.load());
    EXPECT_EQ(list.current(), nullptr);
    EXPECT_TRUE(list.empty());

    // The current device need not be in the list. clear() then has no listed device to return,
    // size 0, yet it must still take the mark off the stranger.
    auto stranger = listed(DC::Lirra, "C");
    EXPECT_TRUE(list.makeCurrent(stranger, listedAlready));
    EXPECT_FALSE(listedAlready) << "a device made current without being listed";
    EXPECT_EQ(list.clear().size(), 0u);
    EXPECT_FALSE(stranger->mIsCurrent.load());
}

TEST(DeviceListRoom, PresetsFindTheCurrentDeviceFirstAndConnectionsAreReplaced)
{
    DeviceList list;
    auto first = listed(DC::Osmuth, "A");
    auto second = listed(DC::Osmuth, "B");
    list.add("A", first);
    list.add("B", second);
    // No device is current yet, so the first one listed of the model answers.
    EXPECT_EQ(list.findForPreset(presetOf(DC::Osmuth)), first);
    bool listedAlready = false;
    // With two devices of one model, findForPreset prefers the current one, here the second, while
    // firstOfModel and findOfType keep to the order of listing.
    list.makeCurrent(second, listedAlready);
    EXPECT_EQ(list.findForPreset(presetOf(DC::Osmuth)), second);
    EXPECT_EQ(list.firstOfModel(presetOf(DC::Osmuth)), first);
    EXPECT_EQ(list.findForPreset(presetOf(DC::Tobb)), nullptr);
    EXPECT_EQ(list.findOfType(DC::Osmuth), first);

    // The list stores and returns these without using their ports, so null ports do; the two are
    // told apart by address.
    auto one = std::make_shared<MidiDevice>(nullptr, nullptr);
    auto other = std::make_shared<MidiDevice>(nullptr, nullptr);
    // putConnection hands back what it displaced: null for a new key, then the first connection
    // once the other takes its place.
    EXPECT_EQ(list.putConnection("A", one), nullptr);
    EXPECT_EQ(list.putConnection("A", other), one);
    EXPECT_EQ(list.connection("A"), other);
    // Replacing left a single entry under the key, so one connection is taken, and taking it
    // empties the store.
    EXPECT_EQ(list.takeConnections().size(), 1u);
    EXPECT_EQ(list.connection("A"), nullptr);
}

// ---- the MIDI input router

TEST(MidiInputRouterRoom, HandsRepliesOfListedPortsToTheirHooksAndDropsTheRest)
{
    // Declared first and so destroyed last: the ports and the router go while the service still
    // exists.
    Service service;
    PortPair pair(*service.midi, pedal("osmuth", {0x21, 0x21, 0x21, 0x21, 0x21, 0x21}));
    Inbox<MidiParser::IdentityResponse> identities;
    Inbox<std::string> serials;
    MidiInputRouter::Hooks hooks;
    // The router knows a port by the hash of its address and asks here for the port object. Null
    // is the answer for a key that is not listed.
    hooks.listedPort = [&](const std::string& key) { return key == pair.in->address().hash() ? pair.in : nullptr; };
    // The hooks refer to locals of this test, so the inboxes are declared before the router and
    // outlive it.
    hooks.identityReply = [&](const std::shared_ptr<MidiInPort>&, const MidiParser::IdentityResponse& reply) {
        identities.put(reply);
    };
    hooks.serialReply = [&](const std::shared_ptr<MidiInPort>&, const MidiParser::ESNResponse& reply) {
        serials.put(reply.serial);
    };
    auto router = std::make_shared<MidiInputRouter>(hooks);
    ASSERT_TRUE(pair.in->registerCallback(std::weak_ptr<MidiInputSink>(router)));

    pair.out->ping();
    ASSERT_TRUE(identities.waitFor(1));
    // 0x1303 is made of 0x13 and 0x03, the same two values that the serial-number request below
    // takes as its last arguments.
    EXPECT_EQ(identities.all().front().fidpid, 0x1303);
    pair.out->requestESN(0, 0x13, 0x03);
    ASSERT_TRUE(serials.waitFor(1));
    // Each serial byte becomes two hex digits, so six bytes of 0x21 give twelve characters.
    EXPECT_EQ(serials.all().front(), "212121212121");

    // Stopped: the queue's tasks are over once it returns, and input is refused.
    router->stop();
    EXPECT_TRUE(router->isDisabled());
    pair.out->ping();
    // Without the drain the count could still be 1 merely because a reply was on its way. Once
    // delivery is over, the one identity reply left is that from before the stop.
    service.midi->drain();
    EXPECT_EQ(identities.all().size(), 1u);
}

TEST(MidiInputRouterRoom, APortHoldsTheRouterWeakly)
{
    Service service;
    PortPair pair(*service.midi, pedal("osmuth", {0x22, 0x22, 0x22, 0x22, 0x22, 0x22}));
    // The hook shares ownership of the counter, so it does not depend on the life of a local
    // variable.
    auto reached = std::make_shared<std::atomic<int>>(0);
    MidiInputRouter::Hooks hooks;
    hooks.listedPort = [port = pair.in](const std::string&) { return port; };
    hooks.identityReply = [reached](const std::shared_ptr<MidiInPort>&, const MidiParser::IdentityResponse&) {
        ++*reached;
    };
    auto router = std::make_shared<MidiInputRouter>(hooks);
    std::weak_ptr<MidiInputRouter> watch = router;
    ASSERT_TRUE(pair.in->registerCallback(std::weak_ptr<MidiInputSink>(router)));
    // Drops the only owning pointer; registration above passed a weak one.
    router.reset();
    EXPECT_TRUE(watch.expired()) << "the port keeps no router alive";
    pair.out->ping();
    service.midi->drain(); // the reply reaches the port, and nobody else
    EXPECT_EQ(*reached, 0);
}

TEST(MidiInputRouterRoom, HandsAPedalsFrameOnWhereItCameOnlyWhenNothingWaitsBeforeIt)
{
    Service service;
    PortPair pair(*service.midi, pedal("osmuth", {0x25, 0x25, 0x25, 0x25, 0x25, 0x25}));
    const auto here = std::this_thread::get_id();
    std::mutex mutex;
    std::condition_variable changed;
    // While true, the identity hook blocks and keeps the queue busy. Guarded by the mutex, as is
    // the record of what was seen.
    bool holding = false;
    // Each hand-on in order: 'f' a frame's port looked up, 'i' an identity reply taken; with its thread.
    std::vector<std::pair<char, std::thread::id>> seen;
    auto note = [&](char what) {
        std::lock_guard lock(mutex);
        seen.emplace_back(what, std::this_thread::get_id());
        changed.notify_all();
    };
    MidiInputRouter::Hooks hooks;
    // Frames have no hook of their own here, so the port lookup is the trace that shows one was
    // handed on, and on which thread.
    hooks.listedPort = [&](const std::string&) {
        note('f');
        return pair.in;
    };
    hooks.identityReply = [&](const std::shared_ptr<MidiInPort>&, const MidiParser::IdentityResponse&) {
        note('i');
        // note() has let the mutex go before it is taken again here; it is not recursive, so the
        // two locks must not overlap. With holding false the wait ends at once.
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return !holding; });
    };
    auto router = std::make_shared<MidiInputRouter>(hooks);
    const Message frame{0xF0, 0x00, 0x01, 0x74, 0x13, 0x03, 0x01, 0x02, 0x7B, 0x7D, 0xF7};
    const Message identity = pair.pedal->identityReply();
    auto snapshot = [&] {
        std::lock_guard lock(mutex);
        return seen;
    };
    // An empty part counts as a failure, since all_of alone is true for it and would hide a frame
    // that was never handed on.
    auto onlyOn = [](const std::vector<std::pair<char, std::thread::id>>& part, std::thread::id thread) {
        return !part.empty() &&
               std::all_of(part.begin(), part.end(), [&](const auto& s) { return s.second == thread; });
    };

    // Nothing queued: handed on before the call returns, on this thread.
    router->receive(*pair.in, frame, 0.0);
    auto first = snapshot();
    EXPECT_TRUE(onlyOn(first, here));

    // Behind an identity reply the queue is still handing on, it waits its turn there.
    {
        std::lock_guard lock(mutex);
        holding = true;
    }
    router->receive(*pair.in, identity, 0.0);
    {
        std::unique_lock lock(mutex);
        // An 'i' as the last entry means the worker has reached the identity hook, which cannot
        // return while holding is true. Only then does the next frame really have something before
        // it.
        ASSERT_TRUE(changed.wait_for(lock, 5s, [&] { return !seen.empty() && seen.back().first == 'i'; }));
    }
    const std::size_t atReply = snapshot().size();
    router->receive(*pair.in, frame, 0.0);
    EXPECT_EQ(snapshot().size(), atReply) << "the frame went ahead of the reply before it";
    {
        // Changed under the mutex, so the hook cannot test the old value and then miss the
        // notification.
        std::lock_guard lock(mutex);
        holding = false;
    }
    changed.notify_all();
    ASSERT_TRUE(router->waitUntilHandled(5000ms));
    const auto queued = snapshot();
    ASSERT_GT(queued.size(), atReply);
    // Entry atReply - 1 is the last one before the second frame: the 'i', noted on the queue's own
    // thread. Everything after it must carry the same thread.
    const std::thread::id worker = queued[atReply - 1].second;
    EXPECT_NE(worker, here);
    EXPECT_TRUE(onlyOn({queued.begin() + static_cast<std::ptrdiff_t>(atReply), queued.end()}, worker));

    // The queue drained, the next frame is handed on here again; an identity
    // reply never is.
    router->receive(*pair.in, frame, 0.0);
    const auto again = snapshot();
    EXPECT_TRUE(onlyOn({again.begin() + static_cast<std::ptrdiff_t>(queued.size()), again.end()}, here));
    router->receive(*pair.in, identity, 0.0);
    ASSERT_TRUE(router->waitUntilHandled(5000ms));
    const auto last = snapshot();
    // The queue is empty here, yet the reply still takes the way through it: of the entries added
    // since, the lookup included, none may be on this thread.
    ASSERT_GT(last.size(), again.size());
    EXPECT_EQ(last.back().first, 'i');
    EXPECT_TRUE(std::none_of(last.begin() + static_cast<std::ptrdiff_t>(again.size()), last.end(),
                             [&](const auto& s) { return s.second == here; }));

    // Stopped: nothing is handed on, here or there.
    router->stop();
    const std::size_t atStop = snapshot().size();
    router->receive(*pair.in, frame, 0.0);
    EXPECT_EQ(snapshot().size(), atStop);
}

// ---- the pedal detector

TEST(PedalDetectorRoom, AsksEachPedalForItsSerialAndHandsOnTheOnesThatAnswer)
{
    Service service;
    PortPair answering(*service.midi, pedal("osmuth", {0x23, 0x23, 0x23, 0x23, 0x23, 0x23}));
    auto mute = pedal("tobb", {0x24, 0x24, 0x24, 0x24, 0x24, 0x24});
    // An empty list of answers swallows the request, while nullopt leaves the message to the
    // pedal's usual behaviour.
    mute->addHandler([](const Message& m, PedalSim::SimPedal&) -> std::optional<std::vector<Message>> {
        if (isSerialRequest(m))
            return std::vector<Message>{};
        return std::nullopt;
    });
    PortPair silent(*service.midi, mute);

    Inbox<std::pair<std::uint16_t, std::string>> found;
    PedalDetector::Settings settings;
    settings.startDelay = 0ms;
    settings.esnTimeoutMs = 80;
    PedalDetector detector(settings, [&](const ConnectionEntry& entry, const std::string& serial) {
        found.put({entry.response.fidpid, serial});
    });
    // The test stands in for the router: serial-number replies go to the detector.
    struct Replies : MidiInputSink {
        PedalDetector* detector = nullptr;
        std::shared_ptr<MidiInPort> port;
        void receive(MidiInPort&, MidiIO::Bytes message, double) override
        {
            const std::vector<unsigned char> bytes(message.begin(), message.end());
            if (MidiParser::isESNResponse(bytes))
                detector->serialReply(port, MidiParser::parseESNResponse(bytes).serial);
        }
    };
    auto replies = std::make_shared<Replies>();
    // Both fields are set before the port learns of the sink; a reply that came earlier would go
    // through a null detector.
    replies->detector = &detector;
    replies->port = answering.in;
    ASSERT_TRUE(answering.in->registerCallback(std::weak_ptr<MidiInputSink>(replies)));

    // Builds what the scanner would hand over after a ping, an output with one identity reply
    // already entered, so no ping has to be sent.
    auto ask = [](const PortPair& pair, std::uint16_t fidpid) {
        auto request = std::make_shared<ConnectionRequest>(pair.out, true);
        MidiParser::IdentityResponse reply;
        reply.fidpid = fidpid;
        request->addResponse(pair.in, reply);
        return request;
    };
    detector.start();
    // The silent pedal goes first, so finding the other one also shows that the detector moves on
    // after giving up.
    detector.queue(ask(silent, 0x1702));
    detector.queue(ask(answering, 0x1303));
    ASSERT_TRUE(found.waitFor(1));
    detector.stop();
    const auto all = found.all();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].first, 0x1303);
    EXPECT_EQ(all[0].second, "232323232323");
    EXPECT_EQ(countOf(*mute, isSerialRequest), 3u) << "three tries for a pedal that never answers";
}

TEST(PedalDetectorRoom, ANewerPingOfAPortTakesThePlaceOfOneStillWaiting)
{
    Service service;
    PortPair one(*service.midi, pedal("osmuth", {0x25, 0x25, 0x25, 0x25, 0x25, 0x25}));
    PortPair two(*service.midi, pedal("tobb", {0x26, 0x26, 0x26, 0x26, 0x26, 0x26}));
    PedalDetector detector({}, [](const ConnectionEntry&, const std::string&) {});
    // Not started: everything queued waits.
    detector.queue(std::make_shared<ConnectionRequest>(one.out, true));
    detector.queue(std::make_shared<ConnectionRequest>(one.out, true));
    detector.queue(std::make_shared<ConnectionRequest>(two.out, true));
    // Three requests, two of them for the same output: the newer replaces the older, which leaves
    // one for each port.
    EXPECT_EQ(detector.queueLength(), 2u);
    detector.forget({one.out});
    EXPECT_EQ(detector.queueLength(), 1u) << "the pings of a vanished port are dropped";
}

// ---- the port scanner

TEST(PortScannerRoom, PingsEachPortHandsOnItsRepliesAndReportsPortsThatGo)
{
    Service service;
    auto osmuth = pedal("osmuth", {0x27, 0x27, 0x27, 0x27, 0x27, 0x27});
    const auto id = service.midi->plug(osmuth);

    Inbox<std::shared_ptr<ConnectionRequest>> requests;
    Inbox<std::vector<std::shared_ptr<MidiPort>>> vanished;
    Inbox<int> touches;
    // The test stands in for the router: identity replies go to the scanner.
    struct Replies : MidiInputSink {
        PortScanner* scanner = nullptr;
        void receive(MidiInPort& port, MidiIO::Bytes message, double) override
        {
            const std::vector<unsigned char> bytes(message.begin(), message.end());
            if (MidiParser::isIdentityResponse(bytes))
                scanner->identityReply(scanner->listedInput(port.address().hash()),
                                       MidiParser::parseIdentityResponse(bytes));
        }
    };
    auto replies = std::make_shared<Replies>();
    PortScanner::Settings settings;
    settings.scanPeriod = 50ms;
    settings.startDelay = 0ms;
    settings.usbPortNames = {"osmuth"};
    PortScanner::Hooks hooks;
    hooks.touchCheck = [&](int touch) { touches.put(touch); };
    hooks.requestReady = [&](const std::shared_ptr<ConnectionRequest>& request) { requests.put(request); };
    hooks.portsVanished = [&](const std::vector<std::shared_ptr<MidiPort>>& ports) { vanished.put(ports); };
    hooks.input = replies;
    PortScanner scanner(settings, hooks);
    // The scanner is given the sink when it is made and the sink needs the scanner, so this
    // pointer is filled in afterwards, but before the service opens and replies can arrive.
    replies->scanner = &scanner;
    scanner.openService();
    scanner.startScan();
    scanner.start();

    // A request may be handed over without a reply in it, so the test looks for one with at least
    // one entry.
    auto answered = [](const std::shared_ptr<ConnectionRequest>& request) {
        return !request->getConnectionMap().empty();
    };
    ASSERT_TRUE(requests.waitForOne(answered));
    const auto all = requests.all();
    const auto request = *std::find_if(all.begin(), all.end(), answered);
    const auto entries = request->getConnectionMap();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].response.fidpid, 0x1303);
    EXPECT_EQ(entries[0].output, request->output());
    EXPECT_EQ(scanner.inputCount(), 1u);
    EXPECT_EQ(scanner.outputCount(), 1u);

    ASSERT_TRUE(service.midi->unplug(id));
    ASSERT_TRUE(vanished.waitFor(1));
    scanner.stop();
    EXPECT_FALSE(scanner.isRunning());
    EXPECT_EQ(vanished.all().front().size(), 2u) << "its input and its output port";
    EXPECT_EQ(scanner.inputCount(), 0u);
    EXPECT_EQ(scanner.outputCount(), 0u);
    const auto touched = touches.all();
    // One pass found the pedal and a later one noticed that it had gone, so at least two touches
    // must have been noted.
    ASSERT_GE(touched.size(), 2u);
    EXPECT_EQ(touched[1], touched[0] + 1) << "one touch index per pass";
}
