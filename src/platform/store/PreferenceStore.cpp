/*
 * Serves typed preferences from a hash map and copies changed ones to a StoreFile. Setters change
 * the map and list the entry in pending_; flush() loads or reopens the file if needed, takes the
 * commit turn from the Checkpointer and writes pending_ in one transaction. Disk failures leave
 * the values in memory and set nextAttempt_ for a later flush. The file must be read before the
 * first write, so that its rows can be merged under what this run has set.
 */
#include "platform/store/PreferenceStore.h"

#include "platform/core/Log.h"
#include "platform/store/Checkpointer.h"
#include "platform/store/StoreFile.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <stdexcept>

namespace platform::store {

static_assert(sizeof(int) == sizeof(std::int32_t), "int values are stored as 32-bit");
// find() and entries() cast a variant index straight to Kind, so another order would report an int
// as a float.
static_assert(
    std::is_same_v<std::variant_alternative_t<static_cast<std::size_t>(Kind::Int), Value>,
                   std::int32_t> &&
        std::is_same_v<std::variant_alternative_t<static_cast<std::size_t>(Kind::Float), Value>,
                       float> &&
        std::is_same_v<std::variant_alternative_t<static_cast<std::size_t>(Kind::Text), Value>,
                       std::string>,
    "Value's alternatives are in Kind's order");

PreferenceStore::PreferenceStore(const PreferenceStoreDef& def)
    : path_(def.path), retryInterval_(def.retryInterval), inMemory_(def.inMemory) {
    if (path_.empty() && !inMemory_) {
        throw std::invalid_argument("PreferenceStoreDef: empty path");
    }
    if (retryInterval_.count() < 0) {
        throw std::invalid_argument("PreferenceStoreDef: negative retryInterval");
    }
    if (inMemory_) return;
    state_ = StoreState::Unreadable;  // until the first attempt below says otherwise
    retryLoad();
}

PreferenceStore::~PreferenceStore() {
    // flushNow() is also false when the file still cannot be read; with nothing pending, no change
    // is lost and no error is logged.
    if (!flushNow() && !pending_.empty()) {
        log::error("preference store {}: {} changed values could not be saved", path_.string(),
                   pending_.size());
    }
    closeFile();
}

// Gives nullptr for a missing key and for a value of another kind, so the getters fall back to def
// either way. Later writes replace only the slot's value, so kindWarned stays set.
template <class T>
const T* PreferenceStore::find(std::string_view key, Kind wanted) const {
    auto it = values_.find(key);
    if (it == values_.end()) return nullptr;
    if (const T* value = std::get_if<T>(&it->second.value)) return value;
    if (!it->second.kindWarned) {
        it->second.kindWarned = true;
        log::warn("preference {} is {}, read as {}: using the default", key,
                  toString(static_cast<Kind>(it->second.value.index())), toString(wanted));
    }
    return nullptr;
}

int PreferenceStore::getInt(std::string_view key, int def) const {
    const std::int32_t* value = find<std::int32_t>(key, Kind::Int);
    return value != nullptr ? *value : def;
}

float PreferenceStore::getFloat(std::string_view key, float def) const {
    const float* value = find<float>(key, Kind::Float);
    return value != nullptr ? *value : def;
}

std::string PreferenceStore::getText(std::string_view key, std::string_view def) const {
    const std::string* value = find<std::string>(key, Kind::Text);
    return value != nullptr ? *value : std::string(def);
}

void PreferenceStore::setInt(std::string_view key, int value) {
    if (written.size() != 0) written.emit(key);
    auto it = values_.find(key);
    if (it == values_.end()) {
        it = values_.emplace(std::string(key), Slot{Value(std::int32_t{value})}).first;
    } else {
        const auto* old = std::get_if<std::int32_t>(&it->second.value);
        if (old != nullptr && *old == value) return;
        it->second.value = std::int32_t{value};
    }
    markDirty(*it);
}

void PreferenceStore::setFloat(std::string_view key, float value) {
    if (!std::isfinite(value)) {
        if (refusedFloatKeys_.emplace(key).second) {
            log::warn("preference {}: refused a non-finite value, keeping the old one", key);
        }
        return;
    }
    if (written.size() != 0) written.emit(key);
    auto it = values_.find(key);
    if (it == values_.end()) {
        it = values_.emplace(std::string(key), Slot{Value(value)}).first;
    } else {
        // Bits, not ==: 0.0 and -0.0 are different settings to store faithfully.
        const auto* old = std::get_if<float>(&it->second.value);
        if (old != nullptr &&
            std::bit_cast<std::uint32_t>(*old) == std::bit_cast<std::uint32_t>(value)) {
            return;
        }
        it->second.value = value;
    }
    markDirty(*it);
}

void PreferenceStore::setText(std::string_view key, std::string_view value) {
    if (written.size() != 0) written.emit(key);
    auto it = values_.find(key);
    if (it == values_.end()) {
        it = values_.emplace(std::string(key), Slot{Value(std::string(value))}).first;
    } else if (auto* old = std::get_if<std::string>(&it->second.value)) {
        if (*old == value) return;
        old->assign(value);  // keeps the buffer
    } else {
        it->second.value = std::string(value);
    }
    markDirty(*it);
}

// The dirty flag keeps an entry from being listed twice: a key set to 1, 2 and 3 between flushes
// is written once, as 3. The stored pointer stays good because nothing erases from values_.
void PreferenceStore::markDirty(Map::value_type& entry) {
    if (inMemory_ || entry.second.dirty) return;
    entry.second.dirty = true;
    pending_.push_back(&entry);
}

void PreferenceStore::markAllDirty() {
    for (Map::value_type& entry : values_)
        markDirty(entry);
}

bool PreferenceStore::flush() {
    return flush(false);
}

bool PreferenceStore::flushNow() {
    return flush(true);
}

bool PreferenceStore::flush(bool now) {
    if (inMemory_) return true;
    const bool due = now || std::chrono::steady_clock::now() >= nextAttempt_;
    // An unloaded store must read the file before it may write, even with changes waiting. For
    // example, after a failure at 10.0 s with a 1000 ms interval, a flush at 10.5 s returns false
    // here and one at 11.0 s tries again.
    if (!loaded() && !(due && retryLoad())) return false;
    // Checked before due: with no changes, a loaded store's flush succeeds even inside the retry
    // interval.
    if (pending_.empty()) return true;
    if (!due) return false;
    if (!file_ && !reopenForWriting()) return false;
    const auto turn = checkpointer_->commitTurn(now);
    // Only a flush that does not wait can lack the turn here. nextAttempt_ is left alone, so the
    // next flush may try again at once, and deferred_ holds the log to one line per delay.
    if (!turn) {
        if (!deferred_)
            log::info("preference store {}: writes wait for a checkpoint", path_.string());
        deferred_ = true;
        return false;
    }
    return writePending();
}

// Reads the file when it could not be read before. What this run already changed
// stays as changed; everything else comes from the file.
bool PreferenceStore::retryLoad() {
    StoreFile::Opened opened = StoreFile::open(path_, true);
    if (!opened.movedAside.empty()) movedAside_.push_back(std::move(opened.movedAside));
    if (opened.access == StoreFile::Access::Held ||
        opened.access == StoreFile::Access::Unreadable) {
        state_ =
            opened.access == StoreFile::Access::Held ? StoreState::Held : StoreState::Unreadable;
        trouble_ = std::move(opened.trouble);
        nextAttempt_ = std::chrono::steady_clock::now() + retryInterval_;
        reportFailure(opened.why);
        return false;
    }
    // try_emplace leaves an existing key alone: if this run set a key to 5 while the file was held
    // and the row says 3, 5 stays and remains pending. Rows that do go in start clean.
    for (StoreFile::Row& row : opened.rows)
        values_.try_emplace(std::move(row.key), Slot{std::move(row.value)});
    if (opened.access == StoreFile::Access::Writable) {
        useFile(std::move(opened.file));
        if (opened.fresh) markAllDirty();
    } else {
        // Loading still counts as done: file_ stays null, and a later flush with changes goes
        // through reopenForWriting().
        notSaving(std::move(opened.why), std::move(opened.trouble));
    }
    return true;
}

bool PreferenceStore::reopenForWriting() {
    StoreFile::Opened opened = StoreFile::open(path_, false);
    if (!opened.movedAside.empty()) movedAside_.push_back(std::move(opened.movedAside));
    // Even a file that is now held or unreadable gives NotSaving here, because the values were
    // loaded earlier and loaded() must stay true.
    if (opened.access != StoreFile::Access::Writable) {
        notSaving(std::move(opened.why), std::move(opened.trouble));
        return false;
    }
    useFile(std::move(opened.file));
    // A file made afresh holds nothing; one that was there keeps what this run did
    // not change.
    if (opened.fresh) markAllDirty();
    return true;
}

// Callers come here only with file_ null, so no running worker is replaced. The Checkpointer opens
// path_ itself and needs a checked store there.
void PreferenceStore::useFile(std::unique_ptr<StoreFile> file) {
    file_ = std::move(file);
    checkpointer_ = std::make_unique<Checkpointer>(path_);
    state_ = StoreState::Saving;
}

void PreferenceStore::closeFile() {
    checkpointer_.reset();
    file_.reset();
}

void PreferenceStore::notSaving(std::string why, std::string trouble) {
    state_ = StoreState::NotSaving;
    trouble_ = std::move(trouble);
    nextAttempt_ = std::chrono::steady_clock::now() + retryInterval_;
    reportFailure(why);
}

// The first failure stops the puts and skips the commit. pending_ and the dirty flags change only
// after a successful commit, so a failed batch is written again whole.
bool PreferenceStore::writePending() {
    bool ok = file_->begin();
    for (std::size_t i = 0; ok && i < pending_.size(); ++i) {
        ok = file_->put(pending_[i]->first, pending_[i]->second.value);
    }
    ok = ok && file_->commit();
    if (!ok) {
        file_->rollback();
        const bool busy = file_->busy();
        std::string trouble = file_->trouble();
        std::string why =
            fmt::format("cannot write preference store {}: {}", path_.string(), file_->error());
        // Another process's lock passes; anything else may need a fresh look at the file.
        if (!busy) closeFile();
        notSaving(std::move(why), std::move(trouble));
        return false;
    }
    for (Map::value_type* entry : pending_)
        entry->second.dirty = false;
    pending_.clear();
    state_ = StoreState::Saving;
    trouble_.clear();
    if (failing_) {
        failing_ = false;
        log::info("preference store {} is written again", path_.string());
    }
    if (deferred_) {
        deferred_ = false;
        log::info("preference store {}: writes go on", path_.string());
    }
    if (file_->walFrames() >= kCheckpointFrames) checkpointer_->request();
    return true;
}

// A failed or deferred flush does not stop the request, since the log may hold earlier commits to
// fold.
void PreferenceStore::requestCheckpoint() {
    flush();
    if (checkpointer_) checkpointer_->request();
}

// The flush goes first so that the log holds the latest values when it is copied. Without a
// checkpointer the answer is true only for an in-memory store, which has no file to lag behind.
bool PreferenceStore::checkpoint() {
    const bool flushed = flushNow();
    if (!checkpointer_) return inMemory_;
    std::string error;
    if (!checkpointer_->runNow(error)) {
        // Nothing is lost: the log still holds every commit.
        log::warn("preference store {}: checkpoint failed: {}", path_.string(), error);
        return false;
    }
    return flushed;
}

// One error per outage: at a 1000 ms interval, a minute of failures may mean about 60 attempts but
// a single line. Only a successful writePending() clears failing_.
void PreferenceStore::reportFailure(const std::string& message) {
    if (failing_) return;
    failing_ = true;
    log::error("{}; keeping values in memory and trying again at later flushes", message);
}

// Returns copies, sorted because the hash map has no fixed order.
std::vector<Entry> PreferenceStore::entries() const {
    std::vector<Entry> out;
    out.reserve(values_.size());
    for (const auto& [key, slot] : values_) {
        out.push_back(Entry{key, static_cast<Kind>(slot.value.index()), slot.value});
    }
    std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
    return out;
}

}  // namespace platform::store
