// Block chains inside one page. A chain whose header claims more bytes than
// the page holds is treated as ending there, so that a caller who wrote past
// its block cannot send a walk outside the page.
#include "core/block_store_page.h"

#include "platform/byte_image.h"
#include "core/block_store.h"

namespace {

struct header {
  int in_use;
  int size;
};

// The header at `offset`, or false at the end of the chain.
bool read_header(const uint8_t* page, int offset, header* h) {
  if (offset + BLOCK_HEADER_SIZE > BLOCK_PAGE_SIZE) return false;
  h->in_use = get_u16(page + offset);
  h->size = get_u16(page + offset + 2);
  return offset + BLOCK_HEADER_SIZE + h->size <= BLOCK_PAGE_SIZE;
}

void write_header(uint8_t* page, int offset, int in_use, int size) {
  put_u16(page + offset, static_cast<uint16_t>(in_use));
  put_u16(page + offset + 2, static_cast<uint16_t>(size));
}

}  // namespace

void page_format(uint8_t* page) { write_header(page, 0, 0, BLOCK_MAX_SIZE); }

int page_take(uint8_t* page, int from, int n, int* taken) {
  header h;
  for (int offset = from; read_header(page, offset, &h);
       offset += BLOCK_HEADER_SIZE + h.size) {
    if (h.in_use || h.size < n) continue;
    if (h.size > n + BLOCK_HEADER_SIZE) {
      write_header(page, offset, 1, n);
      write_header(page, offset + BLOCK_HEADER_SIZE + n, 0, h.size - n - BLOCK_HEADER_SIZE);
      *taken = n + BLOCK_HEADER_SIZE;
    } else {
      write_header(page, offset, 1, h.size);
      *taken = h.size;
    }
    return offset + BLOCK_HEADER_SIZE;
  }
  return 0;
}

int page_block_size(const uint8_t* page, int data) {
  header h;
  int wanted = data - BLOCK_HEADER_SIZE;
  for (int offset = 0; offset <= wanted && read_header(page, offset, &h);
       offset += BLOCK_HEADER_SIZE + h.size) {
    if (offset == wanted) return h.in_use ? h.size : -1;
  }
  return -1;
}

int page_release(uint8_t* page, int data) {
  int size = page_block_size(page, data);
  if (size < 0) return -1;
  int offset = data - BLOCK_HEADER_SIZE;
  int gained = size;
  header next;
  while (read_header(page, offset + BLOCK_HEADER_SIZE + size, &next) && !next.in_use) {
    size += BLOCK_HEADER_SIZE + next.size;
    gained += BLOCK_HEADER_SIZE;
  }
  write_header(page, offset, 0, size);
  return gained;
}

int page_largest_free(const uint8_t* page) {
  int largest = 0;
  header h;
  for (int offset = 0; read_header(page, offset, &h); offset += BLOCK_HEADER_SIZE + h.size) {
    if (!h.in_use && h.size > largest) largest = h.size;
  }
  return largest;
}
