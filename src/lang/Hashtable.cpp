/*
 * Implements a chained table in which each bucket is a singly linked list of nodes, and each node
 * holds one reference to its key and one to its value. New entries are pushed at the chain head.
 * Lookups and removals walk a single chain with equals(), while removals and clear() unlink under
 * the monitor and release afterwards.
 */
#include "lang/Hashtable.h"

#include <vector>

namespace lang {

// Slots start null so the destructor releases only filled ones; a count of zero allocates nothing.
Enumeration::Enumeration(int count) : count_(count), items_(count > 0 ? new Object*[count]() : nullptr) {}

Enumeration::~Enumeration() {
    for (int i = 0; i < count_; ++i)
        if (items_[i]) items_[i]->release();
    delete[] items_;
}

Hashtable::Hashtable() : bucketCount_(100), buckets_(new Node*[100]()) {}

Hashtable::~Hashtable() {
    clear();
    delete[] buckets_;
}

int Hashtable::bucketOf(const Object* key, int buckets) const {
    // The remainder keeps the sign of a negative hash, so it is flipped: hash -107 with 100
    // buckets gives -7, then bucket 7.
    const int b = key->hashCode() % buckets;
    return b < 0 ? -b : b;
}

void Hashtable::putOwnedKey(Object* key, Object* value) {
    Synchronized guard(this, true);
    // The key's reference is taken over as it is; only the value gets a new one, and no existing
    // equal key is looked for.
    if (value) value->addRef();
    const int b = bucketOf(key, bucketCount_);
    buckets_[b] = new Node{key, value, buckets_[b]};
    const int n = count_.load(std::memory_order_relaxed) + 1;
    count_.store(n, std::memory_order_relaxed);
    // Grows once entries exceed half the buckets: the 51st entry in 100 buckets triggers a rehash.
    if (2 * n > bucketCount_) rehash();
}

void Hashtable::put(Object* key, Object* value) {
    if (!key) return;
    key->addRef();
    putOwnedKey(key, value);
}

void Hashtable::put(const String& key, Object* value) { putOwnedKey(new String(key), value); }

void Hashtable::put(const char* key, Object* value) { putOwnedKey(new String(key), value); }

void Hashtable::rehash() {
    // Four times the count: 51 entries give 204 buckets, which grow again at the 103rd entry.
    const int newCount = 4 * count_.load(std::memory_order_relaxed);
    Node** fresh = new Node*[newCount]();
    for (int i = 0; i < bucketCount_; ++i) {
        Node* node = buckets_[i];
        while (node) {
            Node* next = node->next;
            const int b = bucketOf(node->key, newCount);
            node->next = fresh[b];
            fresh[b] = node;
            node = next;
        }
    }
    delete[] buckets_;
    buckets_ = fresh;
    bucketCount_ = newCount;
}

Object* Hashtable::get(const Object* key) {
    if (!key) return nullptr;
    Synchronized guard(this, true);
    for (Node* node = buckets_[bucketOf(key, bucketCount_)]; node; node = node->next)
        if (key->equals(node->key)) return node->value;
    return nullptr;
}

Object* Hashtable::get(const char* key) {
    const String k(key, true);
    return get(static_cast<const Object*>(&k));
}

void Hashtable::remove(const Object* key) {
    if (!key) return;
    Node* found = nullptr;
    {
        Synchronized guard(this, true);
        // Holding the link that points at a node lets a chain head and an inner node be unlinked
        // the same way.
        Node** link = &buckets_[bucketOf(key, bucketCount_)];
        for (; *link; link = &(*link)->next) {
            if (key->equals((*link)->key)) {
                found = *link;
                *link = found->next;
                count_.store(count_.load(std::memory_order_relaxed) - 1, std::memory_order_relaxed);
                break;
            }
        }
    }
    // Releases run after the monitor is left, so any destructor they trigger runs without the
    // table locked.
    if (found) {
        found->key->release();
        if (found->value) found->value->release();
        delete found;
    }
}

void Hashtable::remove(const char* key) {
    const String k(key, true);
    remove(static_cast<const Object*>(&k));
}

void Hashtable::clear() {
    // Every node is gathered into one list under the lock and freed after it is left.
    Node* all = nullptr;
    {
        Synchronized guard(this, true);
        for (int i = 0; i < bucketCount_; ++i) {
            Node* node = buckets_[i];
            while (node) {
                Node* next = node->next;
                node->next = all;
                all = node;
                node = next;
            }
            buckets_[i] = nullptr;
        }
        count_.store(0, std::memory_order_relaxed);
    }
    while (all) {
        Node* next = all->next;
        all->key->release();
        if (all->value) all->value->release();
        delete all;
        all = next;
    }
}

Enumeration* Hashtable::keys() {
    Synchronized guard(this, true);
    // Each key gets its own reference, which the Enumeration releases when it is destroyed.
    Enumeration* e = new Enumeration(count_.load(std::memory_order_relaxed));
    int k = 0;
    for (int i = 0; i < bucketCount_; ++i)
        for (Node* node = buckets_[i]; node; node = node->next) {
            node->key->addRef();
            e->items_[k++] = node->key;
        }
    return e;
}

}  // namespace lang
