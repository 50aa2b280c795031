/*
 * Hands out fixed-width rows of QVariant cells from a list of growing blocks, and destroys them
 * all at once on Reset or destruction. NewRow constructs cells in place at the end of the last
 * block, adding a block when the room left is smaller than a row. Block sizes start at 256 cells
 * (or one row) and double up to a cap. On Linux, blocks at or above the cap are anonymous mappings
 * aligned to 2 MB and advised for huge pages; all others come from malloc.
 */
#include "data/CellStore.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace {

constexpr size_t kFirstCells = 256;
// Blocks from this size on are mapped on their own, aligned to the huge
// page size so that the system can back them with huge pages.
constexpr size_t kHugePage = size_t(2) << 20;
// About 4 MB of cells; it is both the size from which blocks are mapped and the cap on block
// growth.
constexpr size_t kLargeCells = (size_t(4) << 20) / sizeof(QVariant);

} // namespace

TCellStore::~TCellStore() { release(); }

void TCellStore::release()
{
    for (Block &b : m_blocks) {
        // Only the first used cells were ever constructed, so only they are destroyed; the rest of
        // the block is raw memory.
        std::destroy_n(b.cells, b.used);
#ifdef __linux__
        if (b.mapped) {
            munmap(b.cells, b.capacity * sizeof(QVariant));
            continue;
        }
#endif
        std::free(b.cells);
    }
    m_blocks.clear();
}

void TCellStore::Reset(int width)
{
    release();
    m_width = std::max(width, 0);
    // A row wider than 256 cells still fits into the first block.
    m_nextBlock = std::max(kFirstCells, size_t(m_width));
}

void TCellStore::addBlock(size_t cells)
{
    Block b;
    // Never smaller than one row, so NewRow always finds room right after adding a block.
    b.capacity = std::max(cells, size_t(m_width));
#ifdef __linux__
    if (b.capacity >= kLargeCells) {
        // Rounded up to whole huge pages. Mapping one extra page leaves room to slide the start up
        // to the next 2 MB boundary; both trimmed ends are unmapped below.
        const size_t bytes = (b.capacity * sizeof(QVariant) + kHugePage - 1) / kHugePage * kHugePage;
        void *raw = mmap(nullptr, bytes + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (raw != MAP_FAILED) {
            // Keep the aligned part of the mapping, give back the rest.
            const auto start = reinterpret_cast<std::uintptr_t>(raw);
            const std::uintptr_t aligned = (start + kHugePage - 1) / kHugePage * kHugePage;
            if (aligned > start)
                munmap(raw, aligned - start);
            const std::uintptr_t end = start + bytes + kHugePage;
            if (end > aligned + bytes)
                munmap(reinterpret_cast<void *>(aligned + bytes), end - (aligned + bytes));
            madvise(reinterpret_cast<void *>(aligned), bytes, MADV_HUGEPAGE);
            b.cells = reinterpret_cast<QVariant *>(aligned);
            // Capacity becomes the rounded size, so the slack from rounding counts as usable
            // cells.
            b.capacity = bytes / sizeof(QVariant);
            b.mapped = true;
        }
    }
#endif
    if (!b.cells) {
        b.cells = static_cast<QVariant *>(std::malloc(b.capacity * sizeof(QVariant)));
        if (!b.cells)
            throw std::bad_alloc();
    }
    m_blocks.push_back(b);
    // Doubles from the actual capacity, capped at kLargeCells: e.g. 256, then 512, then 1024
    // cells, and so on until the cap.
    m_nextBlock = std::min(kLargeCells, b.capacity * 2);
}

QVariant *TCellStore::NewRow()
{
    if (m_width == 0)
        return nullptr;
    // Room smaller than a row is left unused at the end of the old block.
    if (m_blocks.empty() || m_blocks.back().capacity - m_blocks.back().used < size_t(m_width))
        addBlock(m_nextBlock);
    Block &b = m_blocks.back();
    QVariant *row = b.cells + b.used;
    std::uninitialized_value_construct_n(row, size_t(m_width));
    b.used += size_t(m_width);
    return row;
}

void TCellStore::FreeRow(QVariant *row)
{
    // Assigning null variants releases any held texts; the cells stay constructed and still count
    // in used.
    for (int i = 0; i < m_width; ++i)
        row[i] = QVariant();
}

qint64 TCellStore::Bytes() const
{
    qint64 bytes = 0;
    for (const Block &b : m_blocks)
        bytes += qint64(b.capacity * sizeof(QVariant));
    return bytes;
}
