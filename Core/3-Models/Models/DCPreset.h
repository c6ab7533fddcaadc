#pragma once

#include "Registry/DeviceType.h"
#include "Registry/UUID.h"
#include "MidiLogger/MidiLogger.h"
#include "Parsers/ExpressionParam.h"
#include "Models/PresetEngine.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

enum class PresetSource : std::int32_t {
    LIBRARY = 0,
    BACKUP = 1,
    DEVICE_STORAGE = 2,
    UNDEFINED = 3,
};

// The in-memory preset: its JSON document plus the facts kept beside it.
// Held by shared pointer. Every operation but the two *Unsafe ones and
// getContext holds the record's mutex for its whole run.
class Preset : public MidiLog::LogContext<MidiLog::Context::Preset> {
public:
    using Values = std::map<std::string, std::int32_t>;
    using Texts = std::map<std::string, std::string>;
    using Expressions = std::map<std::string, ExpressionParam>;

    // A new preset with a new identifier.
    Preset();
    // A preset that already has an identifier (one read from the store); no new one is made.
    explicit Preset(CoreTypes::UUID id);
    ~Preset() override = default;
    Preset(const Preset&) = delete;
    Preset& operator=(const Preset&) = delete;

    void collectLogData(MidiLog::MidiLogEntry& entry) const override;

    // Document writers; a failed edit leaves the document unchanged.
    void updateParameter(const std::string& name, std::int32_t value);
    void updateParameters(const Values& values);
    void updateExpressionList(const Expressions& expressions);
    void updateExpressionListCopy(const Expressions& expressions);
    void updateImpulses(const std::string& first, const std::string& second);
    // Slot 0 is P1, 1 is P2.
    void updateAssignement(std::int32_t slot, std::int32_t parameterNumber);
    void updateAssignementJQ(const std::string& name, std::int32_t value);

    // Empty when the document cannot be read.
    Values getParameters() const;
    // Only the renamed parameters, under their new names.
    Values getParameters(const std::map<std::string, std::string>& renames) const;
    // Reader errors reach the caller.
    Expressions getExpressionParameters() const;
    Texts getImpulses() const;

    PresetEngine getPresetEngine() const;
    void setPresetEngine(const PresetEngine& engine);

    std::string getName() const;
    // What `read` makes of the name, read under the record's lock without a
    // copy: for a pass that tests many presets' names.
    template <class Read>
    auto readName(Read&& read) const
    {
        std::lock_guard lock(mutex);
        return read(static_cast<const std::string&>(name));
    }
    // Asks the processor for the bytes readName reads of this record (the
    // name and the lock), for a pass that reads many records' names.
    void prefetchName() const
    {
        __builtin_prefetch(&name);
        __builtin_prefetch(reinterpret_cast<const char*>(&name) + sizeof(name) - 1);
        __builtin_prefetch(&mutex);
    }
    void setName(const std::string& name, bool writeToDocument);
    // Counts the name changes of every preset (a name set that differs from
    // the one it replaces): a reader that keeps names can tell that none of
    // them changed since it read them.
    static std::uint64_t nameChanges() { return renames.load(std::memory_order_acquire); }
    // Moves on at every change of the document, the name or the engine,
    // after the change: a reader that compared the preset can tell that
    // nothing changed since.
    std::uint64_t revision() const { return revisions.load(std::memory_order_acquire); }
    // Moves the revision on: for a writer of the public fields.
    void noteChange() const { revisions.fetch_add(1, std::memory_order_release); }
    // The name as setName(getName(), true) would write it now, as a preset of
    // the present device type, goes into the document when the document is
    // next read or changed, or the name changed; a new document takes none.
    void writeNameToDocumentLater();
    void setNumber(std::int32_t number, bool writeToDocument);
    // The members the reader gave the document with their defaults, which
    // the text it read lacked (an Osmuth slot without its three settings):
    // the document holds them, what the pedal keeps does not. Empty once the
    // document has been written to the pedal whole.
    std::vector<std::string> membersFilledIn() const;
    void setMembersFilledIn(std::vector<std::string> names);
    float getTime() const;
    void setTime(float time);

    std::string getJsonParameters() const;
    // Runs `read` on the document as getJsonParameters gives it, in place
    // under the record's lock, and gives what it returns: for readers of the
    // whole text that need no copy of it. `read` must not call the record.
    template <class Read>
    decltype(auto) readJsonParameters(Read&& read) const
    {
        std::lock_guard lock(mutex);
        settleDocumentLocked();
        return read(documentLocked());
    }
    void setJsonParameters(std::string json);
    // Takes `source`'s document as it stands, shared with it rather than
    // copied: each record keeps its own from its next change on.
    void shareDocumentOf(const Preset& source);
    // Whether the two records hold one text, not two equal ones.
    bool sharesDocumentWith(const Preset& other) const;
    // For code that already holds the record's lock.
    std::string getJsonParametersUnsafe() const;
    void setJsonParametersUnsafe(const std::string& json);
    // Numeric values of the member anywhere in the document become the
    // quoted texts the map gives them. A digit run beyond 32 bits throws.
    void setJsonParameter(const std::string& member, const std::map<std::int32_t, std::string>& texts);

    // New identifier.
    std::shared_ptr<Preset> copy() const;
    // Same identifier.
    std::shared_ptr<Preset> copyWithUUID() const;
    // Takes the source's content and identifier; the caller alone holds `source`.
    void fill(const std::shared_ptr<Preset>& source);

    CoreTypes::UUID uuid;
    std::int32_t deviceType = -1;
    PresetSource source = PresetSource::UNDEFINED;
    std::int32_t engine = 0;
    // Read by the lists' copies while a flow renumbers the slot it writes.
    std::atomic<std::int32_t> number{-1};
    bool isBlank = false;
    bool isReserved = false;
    bool hasName = false;
    // Set by the device for a preset read from the pedal's manual mode.
    bool isManualMode = false;

protected:
    void setNameLocked(const std::string& name, bool writeToDocument);
    // Writes the name that writeNameToDocumentLater left to write; every
    // reader and writer of the document calls it first.
    void settleDocumentLocked() const;
    void writeNameLocked(const std::string& name, std::int32_t type) const;
    Values getParametersLocked() const;

    // The document, shared by the records copied from one another until one
    // of them changes it (a pedal's slot is held as read, as listed and as
    // the engine's preset, mostly the same text): never changed in place.
    // Written by settleDocumentLocked from the const readers too.
    mutable std::shared_ptr<const std::string> document;
    const std::string& documentLocked() const;
    void setDocumentLocked(std::string text) const;
    // Runs `edit` on a copy of the document and keeps the copy once `edit`
    // has returned: an edit that throws leaves the document as it was.
    template <class Edit>
    void editDocumentLocked(Edit&& edit) const
    {
        std::string text = documentLocked();
        edit(text);
        // An edit that changed nothing keeps the text shared.
        if (text != documentLocked())
            setDocumentLocked(std::move(text));
    }
    std::string name;
    // The device type the name is to be written into the document as; none
    // when the document holds what it should. Guarded by `mutex`.
    mutable std::optional<std::int32_t> nameOwedAs;
    std::vector<std::string> filledIn; // guarded by `mutex`
    mutable std::mutex mutex;
    // Bumped under the record's lock, after the name has changed.
    static std::atomic<std::uint64_t> renames;
    // Moved on after each change (revision()), under the record's lock where
    // the change takes it.
    mutable std::atomic<std::uint64_t> revisions{0};
    Values readParametersLocked() const;

    // The values last read from the document, with the model and the
    // document's size and hash they were read from: a pedal's current slot
    // is read again at every polling pass, mostly unchanged. Guarded by `mutex`.
    mutable std::size_t parsedHash = 0;
    mutable std::size_t parsedSize = 0;
    mutable std::int32_t parsedType = -1;
    mutable std::optional<std::map<std::string, std::int32_t>> parsed;
};

// Kept for callers of the bypass state; the flag comes back unchanged.
bool setBypassState(bool bypass);

namespace DC::DeviceTypes {

// Factory presets for empty slots: six for the Osmuth, none for other models.
std::vector<std::shared_ptr<Preset>> getDefaultPresetList(DeviceType type);

} // namespace DC::DeviceTypes

// The Osmuth's factory documents, in slot order.
const std::vector<std::string>& OsmuthDefaultPresets();
