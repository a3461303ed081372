#pragma once

#include <QtGlobal>

#include <cstddef>
#include <cstring>
#include <string_view>
#include <vector>

// Counts per client number (every stored count at least 1), in an
// open-addressing table: setting a count allocates nothing once the table
// has its size. Iteration order carries no meaning.
class ClientCounts
{
public:
    qint32 get(quint32 client) const
    {
        if (table.empty())
            return 0;
        for (std::size_t i = slotOf(client);; i = (i + 1) & mask()) {
            if (table[i].client == client)
                return table[i].count;
            if (table[i].client == none)
                return 0;
        }
    }
    // A count of 0 or less removes the client.
    void set(quint32 client, qint32 count)
    {
        // A client already there keeping a count: in place.
        if (count > 0 && !table.empty()) {
            for (std::size_t i = slotOf(client); table[i].client != none; i = (i + 1) & mask()) {
                if (table[i].client == client) {
                    table[i].count = count;
                    return;
                }
            }
        }
        change(client, count);
    }
    template<typename F> void forEach(F f) const
    {
        if (used == 0)
            return;
        for (const Slot &s : table)
            if (s.client != none)
                f(s.client, s.count);
    }
    void clear();
    std::size_t size() const { return used; }
    std::size_t heapBytes() const { return table.capacity() * sizeof(Slot); }

private:
    static constexpr quint32 none = 0xffffffffu;
    struct Slot
    {
        quint32 client;
        qint32 count;
    };
    std::size_t mask() const { return table.size() - 1; }
    std::size_t slotOf(quint32 client) const { return std::size_t(client * 0x9e3779b1u) & mask(); }
    void change(quint32 client, qint32 count);
    void erase(std::size_t at);
    void rehash(std::size_t size);

    std::vector<Slot> table;   // a power of two in size, at most half used
    std::size_t used = 0;
};


// A hash of short texts (keys, clients), eight bytes at a time.
struct TextHash
{
    std::size_t operator()(std::string_view text) const
    {
        quint64 h = quint64(text.size()) * 0x9e3779b97f4a7c15ull;
        const char *p = text.data();
        std::size_t n = text.size();
        for (; n >= 8; n -= 8, p += 8) {
            quint64 w;
            std::memcpy(&w, p, 8);
            h = (h ^ w) * 0xff51afd7ed558ccdull;
            h ^= h >> 32;
        }
        if (n > 0) {
            quint64 w = 0;
            std::memcpy(&w, p, n);
            h = (h ^ w) * 0xff51afd7ed558ccdull;
            h ^= h >> 32;
        }
        return std::size_t(h ^ (h >> 29));
    }
};
