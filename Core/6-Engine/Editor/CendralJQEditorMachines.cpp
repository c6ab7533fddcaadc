// The control sets of the Cendral JQ's twelve reverb machines. Every set is a
// channel heading, a machine heading and a short table of controls; the
// controls carry only caption, parameter name, size and place, and take their
// ranges and choices from the parameters they are bound to later.

#include "Editor/CendralJQEditor.h"
#include "Editor/EditorLayout.h"

#include <utility>

namespace Editor {

namespace {

// Turns small tables into the controls of twelve machines. Each effect function hands its heading
// and rows to buildMachine, which adds two headings and then, for each row, takes a bare control
// from makeControl and fills in size, caption, parameter name and callback. The channel is carried
// by the prefix alone, which picks the heading and is put before each parameter name, so one table
// serves both channels. cendralJQMachineBuilders lists the effect functions by machine number, and
// that list is the only thing kept between calls.
enum class Kind { Knob, List, Impulse };

// One control of a set. `a` and `b` are the centre X and centre Y offsets,
// except for the impulse selector: centre Y and left.
struct MachineControl {
    Kind kind;
    const char* caption;
    // The name without its channel prefix. It differs from the caption where machines have
    // like-named controls of their own: the caption "FEEDBACK" stands for "IMPULSE FEEDBACK",
    // "SHIMMER FEEDBACK" or "BLOOM FEEDBACK".
    const char* parameter;
    float width;
    float height;
    float a;
    float b;
};

using Controls = std::initializer_list<MachineControl>;

// Sets only the type and the place; buildMachine fills in the rest through the common base class.
std::shared_ptr<Control> makeControl(const MachineControl& row)
{
    switch (row.kind) {
    case Kind::Knob: {
        auto knob = std::make_shared<Knob>(randomString(16));
        knob->constraints = {Constraint(ConstraintSource::CenterY, row.b),
                             Constraint(ConstraintSource::CenterX, row.a)};
        return knob;
    }
    case Kind::List: {
        auto list = std::make_shared<List>(randomString(16));
        list->constraints = {Constraint(ConstraintSource::CenterX, row.a),
                             Constraint(ConstraintSource::CenterY, row.b)};
        return list;
    }
    case Kind::Impulse: {
        auto selector = std::make_shared<ImpulseSelector>(randomString(16));
        // The offsets swap roles here. The IMPULSE row's 10 and 40 mean centre Y 10 and left 40,
        // while in a knob row the first number would be the X offset. A row that changes its kind
        // needs its numbers reordered.
        selector->constraints = {Constraint(ConstraintSource::CenterY, row.a),
                                 Constraint(ConstraintSource::Left, row.b)};
        return selector;
    }
    }
    // Each of the three kinds returns above. A new kind needs a case of its own, since
    // buildMachine uses the result without a null test.
    return nullptr;
}

// `controls` refers to a temporary array that lives only until the calling expression ends, so the
// rows must be used up here and not stored.
void buildMachine(const std::string& prefix, const std::shared_ptr<View>& parent, const char* machine,
                  Controls controls, const std::function<void()>& onDeviceChange)
{
    // Only the exact prefix "[1]" gives "REVERB 1:"; any other text gives "REVERB 2:".
    auto channelHeading = createGroupLabel(std::string("REVERB ") + (prefix == "[1]" ? "1:" : "2:"));
    channelHeading->fontSize = 18;
    channelHeading->opacity = 0.6f;
    parent->childs.push_back(channelHeading);
    channelHeading->constraints = {Constraint(ConstraintSource::Left, 24), Constraint(ConstraintSource::Top, 16)};

    auto machineHeading = createGroupLabel(machine);
    machineHeading->fontSize = 14;
    machineHeading->textColor = VLColor{255, 255, 255, 204};
    parent->childs.push_back(machineHeading);
    machineHeading->constraints = {Constraint(ConstraintSource::Left, 104), Constraint(ConstraintSource::Top, 20)};

    for (const auto& row : controls) {
        auto control = makeControl(row);
        control->size = Size(row.width, row.height);
        control->name = row.caption;
        // Prefix and name are joined with nothing between them: "[2]" and "SHIFT 1" become
        // "[2]SHIFT 1".
        control->controlId = prefix + row.parameter;
        // The impulse selector is left out, so it does not become assignable here and gets no
        // device-change callback.
        if (row.kind != Kind::Impulse) {
            control->isAssignable = true;
            control->onDeviceChange = onDeviceChange;
        }
        // The pointer is moved into the parent, so everything that sets up the control has to come
        // before this line.
        parent->childs.push_back(std::move(control));
    }
}

} // namespace

// `parent` is a non-const reference because the MachineBuilder type asks for it; the pointer stays
// the same and only the view's child list grows.
void ImpulseEffect(const std::string& prefix, std::shared_ptr<View>& parent, std::function<void()> onDeviceChange)
{
    buildMachine(prefix, parent, "IMPULSE",
                 {{Kind::Impulse, "IMPULSE", "IMPULSE", 120, 80, 10, 40},
                  {Kind::Knob, "ATTACK", "ATTACK", 100, 85, 0, -45},
                  {Kind::Knob, "STRETCH", "STRETCH", 100, 85, 0, 45},
                  {Kind::List, "TAIL", "TAIL", 100, 75, 100, -45},
                  {Kind::List, "DIRECTION", "DIRECTION", 100, 75, 100, 45},
                  {Kind::Knob, "FEEDBACK", "IMPULSE FEEDBACK", 100, 85, 200, -45},
                  {Kind::List, "INF MIX", "INF MIX", 100, 75, 200, 45}},
                 onDeviceChange);
}

// DIFFUSION is also a control of RUBRIX, NONLINEAR and ROOM. Within one channel, all four carry
// the same controlId, such as "[1]DIFFUSION".
void CloudEffect(const std::string& prefix, std::shared_ptr<View>& parent, std::function<void()> onDeviceChange)
{
    buildMachine(prefix, parent, "CLOUD",
                 {{Kind::Knob, "ENSEMBLE", "ENSEMBLE", 100, 100, -60, 10},
                  {Kind::Knob, "DIFFUSION", "DIFFUSION", 100, 100, 60, 10}},
                 onDeviceChange);
}

// FEEDBACK is a list here, but a knob in IMPULSE and BLOOM. VOICE is a name shared with ROOM,
// HALL, PLATE and SPRING.
void ShimmerEffect(const std::string& prefix, std::shared_ptr<View>& parent, std::function<void()> onDeviceChange)
{
    buildMachine(prefix, parent, "SHIMMER",
                 {{Kind::Knob, "AMOUNT", "AMOUNT", 100, 100, -140, 20},
                  {Kind::List, "SHIFT 1", "SHIFT 1", 100, 75, -20, -35},
                  {Kind::List, "SHIFT 2", "SHIFT 2", 100, 75, -20, 55},
                  {Kind::List, "FEEDBACK", "SHIMMER FEEDBACK", 100, 75, 100, -35},
                  {Kind::List, "VOICE", "VOICE", 100, 75, 100, 55}},
                 onDeviceChange);
}

void BloomEffect(const std::string& prefix, std::shared_ptr<View>& parent, std::function<void()> onDeviceChange)
{
    buildMachine(prefix, parent, "BLOOM",
                 {{Kind::Knob, "LENGTH", "LENGTH", 100, 100, -120, 10},
                  {Kind::Knob, "FEEDBACK", "BLOOM FEEDBACK", 100, 100, 0, 10},
                  {Kind::Knob, "HARMONICS", "HARMONICS", 100, 100, 120, 10}},
                 onDeviceChange);
}

// The third list is centred at 40, midway between the two at -20 and 100. "CHOIR VOICE" is a
// separate parameter from the "VOICE" of other machines.
void ChoraleEffect(const std::string& prefix, std::shared_ptr<View>& parent, std::function<void()> onDeviceChange)
{
    buildMachine(prefix, parent, "CHORALE",
                 {{Kind::Knob, "CHOIR", "CHOIR", 100, 100, -140, 20},
                  {Kind::List, "VOWEL", "VOWEL", 100, 75, -20, -35},
                  {Kind::List, "RESONANCE", "RESONANCE", 100, 75, 100, -35},
                  {Kind::List, "CHOIR VOICE", "CHOIR VOICE", 100, 75, 40, 55}},
                 onDeviceChange);
}

// Uses the same places as SHIMMER: one knob at -140 and four lists in two columns.
void RubrixEffect(const std::string& prefix, std::shared_ptr<View>& parent, std::function<void()> onDeviceChange)
{
    buildMachine(prefix, parent, "RUBRIX",
                 {{Kind::Knob, "DIFFUSION", "DIFFUSION", 100, 100, -140, 20},
                  {Kind::List, "HEADS", "HEADS", 100, 75, -20, -35},
                  {Kind::List, "SPACING", "SPACING", 100, 75, -20, 55},
                  {Kind::List, "PING PONG", "PING PONG", 100, 75, 100, -35},
                  {Kind::List, "MIDI CLOCK", "MIDI CLOCK", 100, 75, 100, 55}},
                 onDeviceChange);
}

// The four stacked knobs are 85 high instead of CHOP's 100, because their rows are only 90 apart.
void NonlinearEffect(const std::string& prefix, std::shared_ptr<View>& parent, std::function<void()> onDeviceChange)
{
    buildMachine(prefix, parent, "NONLINEAR",
                 {{Kind::List, "SHAPE", "SHAPE", 100, 75, -180, 20},
                  {Kind::Knob, "CHOP", "CHOP", 100, 100, -70, 20},
                  {Kind::Knob, "DIFFUSION", "DIFFUSION", 100, 85, 30, -40},
                  {Kind::Knob, "MOD SPEED", "MOD SPEED", 100, 85, 30, 50},
                  {Kind::Knob, "LATE DECAY", "LATE DECAY", 100, 85, 130, -40},
                  {Kind::Knob, "LATE LEVEL", "LATE LEVEL", 100, 85, 130, 50}},
                 onDeviceChange);
}

// ROOM, HALL and PLATE all show the caption "SIZE", but each has its own parameter name, so their
// controlIds stay distinct.
void RoomEffect(const std::string& prefix, std::shared_ptr<View>& parent, std::function<void()> onDeviceChange)
{
    buildMachine(prefix, parent, "ROOM",
                 {{Kind::List, "SIZE", "ROOM SIZE", 100, 75, -120, 10},
                  {Kind::Knob, "DIFFUSION", "DIFFUSION", 100, 100, 0, 10},
                  {Kind::List, "VOICE", "VOICE", 100, 75, 120, 10}},
                 onDeviceChange);
}

// A list and a knob share the middle column: centred at -45 and 45 with heights of 75 and 85, they
// leave a gap of 10.
void HallEffect(const std::string& prefix, std::shared_ptr<View>& parent, std::function<void()> onDeviceChange)
{
    buildMachine(prefix, parent, "HALL",
                 {{Kind::Knob, "MID", "MID", 100, 100, -140, 10},
                  {Kind::List, "SIZE", "HALL SIZE", 100, 75, -20, -45},
                  {Kind::Knob, "SWELL RISE", "SWELL RISE", 100, 85, -20, 45},
                  {Kind::List, "SWELL TYPE", "SWELL TYPE", 100, 75, 100, -45},
                  {Kind::List, "VOICE", "VOICE", 100, 75, 100, 45}},
                 onDeviceChange);
}

// The double braces are needed even for one control: the outer pair is the table, the inner pair
// its single row.
void ChamberEffect(const std::string& prefix, std::shared_ptr<View>& parent, std::function<void()> onDeviceChange)
{
    buildMachine(prefix, parent, "CHAMBER", {{Kind::List, "COLOR", "COLOR", 100, 75, 0, 10}}, onDeviceChange);
}

void PlateEffect(const std::string& prefix, std::shared_ptr<View>& parent, std::function<void()> onDeviceChange)
{
    buildMachine(
        prefix, parent, "PLATE",
        {{Kind::List, "SIZE", "PLATE SIZE", 100, 75, -60, 10}, {Kind::List, "VOICE", "VOICE", 100, 75, 60, 10}},
        onDeviceChange);
}

void SpringEffect(const std::string& prefix, std::shared_ptr<View>& parent, std::function<void()> onDeviceChange)
{
    buildMachine(prefix, parent, "SPRING",
                 {{Kind::List, "DWELL", "DWELL", 100, 75, -120, 15},
                  {Kind::List, "NUMBER", "NUMBER", 100, 75, 0, 15},
                  {Kind::List, "VOICE", "VOICE", 100, 75, 120, 15}},
                 onDeviceChange);
}

// The position in the list is the machine number, from 0 for IMPULSE to 11 for SPRING, so
// reordering entries would give a number another machine's controls. Indexing with [] does not
// check the range; that is up to the caller.
const std::vector<MachineBuilder>& cendralJQMachineBuilders()
{
    // The list is created on the first call, which C++ makes thread-safe for a local static, and
    // builds may run on different threads. It is never deleted, so the returned reference stays
    // valid even while other statics are destroyed at exit.
    static const auto& builders = *new std::vector<MachineBuilder>{
        &ImpulseEffect,   &CloudEffect, &ShimmerEffect, &BloomEffect,   &ChoraleEffect, &RubrixEffect,
        &NonlinearEffect, &RoomEffect,  &HallEffect,    &ChamberEffect, &PlateEffect,   &SpringEffect,
    };
    return builders;
}

} // namespace Editor
