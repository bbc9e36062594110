#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <utility>

#include "engine/core/MemberKey.h"

namespace bistro {

/// The token of a callback added to an Event as a plain function; it removes exactly that entry.
struct Subscription {
    uint64_t id = 0; ///< 0 names no entry.
    explicit operator bool() const { return id != 0; }
    bool operator==(const Subscription&) const = default;
};

/// An ordered list of callbacks raised together. Entries keep an identity so they can be taken out again: an
/// object and its member function, or the Subscription returned for a plain function (functions themselves
/// cannot be compared).
///
/// Raising works on the entries present when it starts, in the order they were added. A callback may add or
/// remove entries, or raise the event again: an entry added meanwhile first runs at the next raise, and an entry
/// removed meanwhile does not run if it has not run yet. A member entry whose object derives from Object is
/// dropped once that object is destroyed: a subscriber that is gone is never called, and a new object at the same
/// address neither matches nor removes its entry (see MemberKey).
template <class... Args> class Event {
public:
    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;
    Event(Event&&) = default;
    Event& operator=(Event&&) = default;

    /// Appends object->method. Adding the same pair twice adds two entries.
    template <class T> void Add(T* object, void (T::*method)(Args...)) { AddMember(object, method); }
    template <class T> void Add(T* object, void (T::*method)(Args...) const) { AddMember(object, method); }

    /// Appends a plain function; keep the token to remove it.
    Subscription Add(std::function<void(Args...)> function) {
        Entry& e = Append();
        e.call = std::move(function);
        return {e.token};
    }

    /// Removes the earliest entry for object->method; false when there is none.
    template <class T> bool Remove(T* object, void (T::*method)(Args...)) { return RemoveMember(object, method); }
    template <class T> bool Remove(T* object, void (T::*method)(Args...) const) { return RemoveMember(object, method); }

    /// Removes the entry of this token; false when it is no longer in the list.
    bool Remove(Subscription subscription) {
        if (!subscription) {
            return false;
        }
        return RemoveFirst([&](const Entry& e) { return e.token == subscription.id; });
    }

    /// True when the list holds an entry for object->method.
    template <class T> bool Contains(T* object, void (T::*method)(Args...)) const {
        return FindMember(object, method) != nullptr;
    }
    template <class T> bool Contains(T* object, void (T::*method)(Args...) const) const {
        return FindMember(object, method) != nullptr;
    }

    /// Calls the entries in order with these arguments; does nothing when the list is empty.
    void Invoke(Args... args) {
        const size_t count = entries_.size();
        ++depth_;
        for (size_t i = 0; i < count; ++i) {
            // A deque keeps its elements in place while callbacks append to it; nothing is erased until the
            // outermost raise has finished.
            Entry& e = entries_[i];
            if (!e.live) {
                continue;
            }
            if (!e.key.Alive()) {
                Kill(e);
                continue;
            }
            e.call(args...);
        }
        if (--depth_ == 0 && dead_ > 0) {
            Compact();
        }
    }

    /// The number of entries that would run if the event were raised now.
    size_t Count() const {
        size_t n = 0;
        for (const Entry& e : entries_) {
            n += Runs(e) ? 1 : 0;
        }
        return n;
    }

    /// Removes every entry (those of a raise under way that have not run yet do not run).
    void Clear() {
        for (Entry& e : entries_) {
            if (e.live) {
                Kill(e);
            }
        }
        if (depth_ == 0) {
            Compact();
        }
    }

private:
    struct Entry {
        uint64_t token = 0;
        bool live = true;
        // Empty for a plain function, which only its token removes.
        MemberKey key;
        std::function<void(Args...)> call;
    };

    static bool Runs(const Entry& e) { return e.live && e.key.Alive(); }

    Entry& Append() {
        Entry& e = entries_.emplace_back();
        e.token = ++lastToken_;
        return e;
    }

    template <class T, class M> void AddMember(T* object, M method) {
        DropDeadOwners();
        Entry& e = Append();
        e.key = MemberKey::Of(object, method);
        e.call = [object, method](Args... args) { (object->*method)(std::forward<Args>(args)...); };
    }

    template <class T, class M> bool RemoveMember(T* object, M method) {
        DropDeadOwners();
        const MemberKey key = MemberKey::Of(object, method);
        return RemoveFirst([&](const Entry& e) { return e.key.Matches(key); });
    }

    template <class T, class M> const Entry* FindMember(T* object, M method) const {
        const MemberKey key = MemberKey::Of(object, method);
        for (const Entry& e : entries_) {
            if (e.live && e.key.Matches(key)) {
                return &e;
            }
        }
        return nullptr;
    }

    // Entries of destroyed subscribers are taken out as the list changes, so a long-lived event does not keep
    // them for good when it is seldom raised.
    void DropDeadOwners() {
        bool dropped = false;
        for (Entry& e : entries_) {
            if (e.live && !e.key.Alive()) {
                Kill(e);
                dropped = true;
            }
        }
        if (dropped && depth_ == 0) {
            Compact();
        }
    }

    template <class Pred> bool RemoveFirst(Pred matches) {
        for (Entry& e : entries_) {
            if (e.live && matches(e)) {
                Kill(e);
                if (depth_ == 0) {
                    Compact();
                }
                return true;
            }
        }
        return false;
    }

    // Marks an entry removed; it stays in place (and its function alive, as it may be the one running) until
    // no raise is under way.
    void Kill(Entry& e) {
        e.live = false;
        ++dead_;
    }

    void Compact() {
        std::erase_if(entries_, [](const Entry& e) { return !e.live; });
        dead_ = 0;
    }

    std::deque<Entry> entries_;
    uint64_t lastToken_ = 0;
    size_t dead_ = 0;
    int depth_ = 0;
};

} // namespace bistro
