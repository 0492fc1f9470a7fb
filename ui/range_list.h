// Selection texts of lists numbered 1..count (layers, aperture positions):
// "all", "*", numbers and ranges "n-m" separated by anything else, and a
// leading "not" for the complement.
#pragma once

extern const char* const TXT_RANGE_OUTSIDE;    // "%d is not in the list 1-%d"
extern const char* const TXT_RANGE_BACKWARDS;  // "the range %d-%d runs backwards"
extern const char* const TXT_RANGE_NO_NUMBER;  // "no numbers in \"%s\""

// Sets flags[0..count-1] (1 selected, 0 not) for entries 1..count from
// `text`: a text beginning with "all" (any case; blanks before it and after
// a leading "not" are skipped) or holding "*" selects everything; otherwise
// every number n selects entry n and every range n-m entries n..m (m cut to
// count); a leading "not" turns the selection round. The number of entries
// selected, or -1 when part of the text means nothing (a number outside
// 1-count, a range that runs backwards, a text without numbers): each fault
// is shown as an error and the flags hold what the rest selects.
int range_list_parse(const char* text, int count, unsigned char* flags);
