#pragma once
// The cells of a cached data set: rows of one width carved from blocks that
// grow with the data set, so that loading a large result allocates a few
// large blocks instead of one block a row.  The largest blocks ask the
// system for huge pages where it offers them: a result of many megabytes
// then costs a few page faults instead of one per 4 KB.

#include <QVariant>

#include <cstddef>
#include <vector>

class TCellStore {
public:
    TCellStore() = default;
    ~TCellStore();
    TCellStore(const TCellStore &) = delete;
    TCellStore &operator=(const TCellStore &) = delete;

    // Drops every row; later rows have the given number of cells.
    void Reset(int width);
    int Width() const { return m_width; }
    // A new row of null cells, valid until Reset.
    QVariant *NewRow();
    // Clears a row's cells (their texts are released); its space is reused
    // only after Reset.
    void FreeRow(QVariant *row);
    // Bytes held by the blocks.
    qint64 Bytes() const;

private:
    struct Block {
        QVariant *cells = nullptr;
        size_t capacity = 0;   // cells
        size_t used = 0;
        bool mapped = false;
    };
    void release();
    void addBlock(size_t cells);

    std::vector<Block> m_blocks;
    int m_width = 0;
    size_t m_nextBlock = 0;   // cells of the next block
};
