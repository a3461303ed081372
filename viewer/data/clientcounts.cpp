#include "clientcounts.h"

#include <algorithm>

void ClientCounts::set(quint32 client, qint32 count)
{
    if (slots.empty()) {
        if (count <= 0)
            return;
        rehash(16);
    }
    std::size_t i = slotOf(client);
    for (; slots[i].client != none; i = (i + 1) & mask()) {
        if (slots[i].client == client) {
            if (count > 0)
                slots[i].count = count;
            else
                erase(i);
            return;
        }
    }
    if (count <= 0)
        return;
    if (2 * (used + 1) > slots.size()) {
        rehash(2 * slots.size());
        set(client, count);
        return;
    }
    slots[i] = Slot{client, count};
    ++used;
}

// Removes slot `at`, moving back the entries after it that would no longer
// be found.
void ClientCounts::erase(std::size_t at)
{
    std::size_t hole = at;
    for (std::size_t i = (at + 1) & mask(); slots[i].client != none; i = (i + 1) & mask()) {
        const std::size_t home = slotOf(slots[i].client);
        // Movable when its home is not within (hole, i], cyclically.
        if (((i - home) & mask()) >= ((i - hole) & mask())) {
            slots[hole] = slots[i];
            hole = i;
        }
    }
    slots[hole].client = none;
    --used;
}

void ClientCounts::rehash(std::size_t size)
{
    std::vector<Slot> old(size, Slot{none, 0});
    old.swap(slots);
    used = 0;
    for (const Slot &s : old) {
        if (s.client == none)
            continue;
        std::size_t i = slotOf(s.client);
        while (slots[i].client != none)
            i = (i + 1) & mask();
        slots[i] = s;
        ++used;
    }
}

void ClientCounts::clear()
{
    if (slots.size() > 64)
        std::vector<Slot>().swap(slots);
    else
        std::fill(slots.begin(), slots.end(), Slot{none, 0});
    used = 0;
}
