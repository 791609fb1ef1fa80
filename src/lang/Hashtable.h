// Hash map from object keys to object values. The table holds one reference to
// every key and value. put() never replaces: a newer entry with an equal key
// hides the older one until it is removed. Every operation locks the table.

#ifndef BRISKLANE_LANG_HASHTABLE_H
#define BRISKLANE_LANG_HASHTABLE_H

#include "lang/Object.h"

namespace lang {

// A snapshot of keys handed out by Hashtable::keys(); holds a reference to
// each key. Owned by the caller.
class Enumeration : public Object {
    LANG_CLASS(Enumeration, Object)

    ~Enumeration() override;
    Enumeration(const Enumeration&) = delete;
    Enumeration& operator=(const Enumeration&) = delete;

    bool hasMoreElements() const { return next_ < count_; }
    // The next key, borrowed; null when there are no more.
    Object* nextElement() { return next_ < count_ ? items_[next_++] : nullptr; }

private:
    friend class Hashtable;
    explicit Enumeration(int count);

    int count_;
    int next_ = 0;
    Object** items_;
};

class Hashtable : public Object {
    LANG_CLASS(Hashtable, Object)

    Hashtable();
    ~Hashtable() override;
    Hashtable(const Hashtable&) = delete;
    Hashtable& operator=(const Hashtable&) = delete;

    // Adds an entry at the head of its chain; key and value get a reference.
    void put(Object* key, Object* value);
    // Adds an entry under a new String copy of the key, owned by the table.
    void put(const String& key, Object* value);
    void put(const char* key, Object* value);

    // Value of the newest entry with an equal key, borrowed; null if none.
    Object* get(const Object* key);
    Object* get(const String& key) { return get(static_cast<const Object*>(&key)); }
    Object* get(const char* key);

    bool containsKey(const Object* key) { return get(key) != nullptr; }
    bool containsKey(const String& key) { return get(key) != nullptr; }
    bool containsKey(const char* key) { return get(key) != nullptr; }

    // Unlinks the newest entry with an equal key and releases its key and value.
    void remove(const Object* key);
    void remove(const String& key) { remove(static_cast<const Object*>(&key)); }
    void remove(const char* key);

    // Releases every key and value.
    void clear();
    // Every key, bucket by bucket from bucket 0 and head first in each chain.
    Enumeration* keys();

    int size() const { return count_.load(std::memory_order_relaxed); }
    bool isEmpty() const { return size() == 0; }
    int bucketCount() const { return bucketCount_; }

private:
    struct Node {
        Object* key;
        Object* value;
        Node* next;
    };
    int bucketOf(const Object* key, int buckets) const;
    void rehash();
    void putOwnedKey(Object* key, Object* value);

    int bucketCount_;
    Node** buckets_;
    std::atomic<int> count_{0};
};

}  // namespace lang

#endif
