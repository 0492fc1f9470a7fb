// Step and repeat of RS-274-X data (%SR): the records stored while a step and
// repeat is open are logged, and when it closes (the next %SR, or the end of
// the file) stored again at every further step. Owns the log.
#pragma once

#include <cstdint>

// The most records one step and repeat may store in all (its copies
// included); a larger one is reported and only its first copy kept.
constexpr long REPEAT_MAX_RECORDS = 4000000;

// Closes what is open, then opens a step and repeat of nx by ny copies: the
// copy (i, j) moved by i times the step (ax, ay) and j times (bx, by), layer
// nanometres. 1, or 0 when storing failed.
int repeat_open(long nx, long ny, double ax, double ay, double bx, double by);
// Closes an open step and repeat (stores its copies). 1, or 0 when storing failed.
int repeat_close();
int repeat_active();
// The log (called for every record stored while open).
void repeat_log_pad(int32_t x, int32_t y, int aperture);
void repeat_log_trace(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int aperture);
void repeat_log_arc(int32_t cx, int32_t cy, int32_t sx, int32_t sy, int32_t ex, int32_t ey,
                    int aperture, int clockwise);

void repeat_reset();
