// Memory blocks: value records naming a stretch of bytes and the lock
// that guards it. Every access checks the lock's id and the range.
#pragma once
#include <cstdint>

struct LockRecord;

// Addresses are this process's own: ConventionalMemory + n stands for the
// real-mode linear address n.
struct MemoryBlock {
    uintptr_t offset;   // first byte
    uint32_t size;
    uint64_t lock_id;   // the lock's id when the block was made
    LockRecord* lock;   // null for a block that was never made
    int32_t type;       // 16384 memory, 3200 + bytes per pixel an image, else the variable's word
    int32_t element_size;
    int32_t image;      // -index for an image block, -1 otherwise
};

constexpr uint64_t FREED_BLOCK_ID = 0x3FFFFFFD;  // never handed out as a lock id
constexpr int32_t PLAIN_MEMORY_TYPE = 16384;
constexpr int32_t IMAGE_BLOCK_TYPE = 3200;

MemoryBlock block_new(int32_t size);
MemoryBlock block_at(uintptr_t address, int32_t size);
MemoryBlock block_of_image(int32_t page_or_handle, int32_t given);
MemoryBlock block_of_variable(uintptr_t address, int32_t size, int32_t type, int32_t element_size,
                              LockRecord* owner);
void block_free(MemoryBlock* block);
int32_t block_exists(const MemoryBlock* block);

// The address to read or write n bytes at, or a zero-filled scratch area
// of n bytes after raising the error (valid until the next failed access).
uintptr_t block_access(const MemoryBlock* block, uintptr_t address, int64_t n);

void block_fill(const MemoryBlock* block, uintptr_t address, int64_t n, const void* pattern,
                int32_t pattern_length);
void block_fill_byte(const MemoryBlock* block, uintptr_t address, int64_t n, uint8_t value);
void block_fill_int16(const MemoryBlock* block, uintptr_t address, int64_t n, int16_t value);
void block_fill_int32(const MemoryBlock* block, uintptr_t address, int64_t n, int32_t value);
void block_fill_single(const MemoryBlock* block, uintptr_t address, int64_t n, float value);
void block_fill_int64(const MemoryBlock* block, uintptr_t address, int64_t n, int64_t value);
void block_fill_double(const MemoryBlock* block, uintptr_t address, int64_t n, double value);
void block_fill_extended(const MemoryBlock* block, uintptr_t address, int64_t n, long double value);

// The same fills over a raw address, without any check.
void memory_fill(uintptr_t address, int64_t n, const void* pattern, int32_t pattern_length);
void memory_fill_byte(uintptr_t address, int64_t n, uint8_t value);
void memory_fill_int16(uintptr_t address, int64_t n, int16_t value);
void memory_fill_int32(uintptr_t address, int64_t n, int32_t value);
void memory_fill_single(uintptr_t address, int64_t n, float value);
void memory_fill_int64(uintptr_t address, int64_t n, int64_t value);
void memory_fill_double(uintptr_t address, int64_t n, double value);
void memory_fill_extended(uintptr_t address, int64_t n, long double value);

void block_copy(const MemoryBlock* source, uintptr_t source_address, int64_t n,
                const MemoryBlock* destination, uintptr_t destination_address);
