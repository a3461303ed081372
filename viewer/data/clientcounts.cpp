/*
 * Keeps the client counts in a linear-probing table. change() handles what set() cannot update in
 * place, erase() closes the gap a removal leaves, and rehash() rebuilds the table at a new size.
 */
#include "clientcounts.h"

#include <algorithm>

void ClientCounts::change(quint32 client, qint32 count)
{
    if (table.empty()) {
        if (count <= 0)
            return;
        // The first positive count allocates 16 slots; removing a client from an empty table
        // allocates nothing.
        rehash(16);
    }
    std::size_t i = slotOf(client);
    for (; table[i].client != none; i = (i + 1) & mask()) {
        if (table[i].client == client) {
            if (count > 0)
                table[i].count = count;
            else
                erase(i);
            return;
        }
    }
    if (count <= 0)
        return;
    // Keeps the table at most half full: with 16 slots and 8 used, a ninth client gives 18 > 16,
    // so the table doubles to 32.
    if (2 * (used + 1) > table.size()) {
        rehash(2 * table.size());
        // The probe position i belongs to the old table, so the insert starts over in the new one.
        change(client, count);
        return;
    }
    table[i] = Slot{client, count};
    ++used;
}

// Removes slot `at`, moving back the entries after it that would no longer
// be found.
void ClientCounts::erase(std::size_t at)
{
    std::size_t hole = at;
    for (std::size_t i = (at + 1) & mask(); table[i].client != none; i = (i + 1) & mask()) {
        const std::size_t home = slotOf(table[i].client);
        // Movable when its home is not within (hole, i], cyclically.
        if (((i - home) & mask()) >= ((i - hole) & mask())) {
            table[hole] = table[i];
            hole = i;
        }
    }
    table[hole].client = none;
    --used;
}

void ClientCounts::rehash(std::size_t size)
{
    std::vector<Slot> old(size, Slot{none, 0});
    old.swap(table);
    used = 0;
    for (const Slot &s : old) {
        if (s.client == none)
            continue;
        std::size_t i = slotOf(s.client);
        while (table[i].client != none)
            i = (i + 1) & mask();
        table[i] = s;
        ++used;
    }
}

void ClientCounts::clear()
{
    // A table over 64 slots is freed; a smaller one is kept for reuse.
    if (table.size() > 64)
        std::vector<Slot>().swap(table);
    else
        std::fill(table.begin(), table.end(), Slot{none, 0});
    used = 0;
}
