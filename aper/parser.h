// The DEDU parser: checks a description against the grammar and calls the
// generator operations in text order while it recognises it. A shift-reduce
// parser with a 150-entry stack; its stack use, the points at which actions
// run and the single syntax message are those of the LALR(1) tables.
#pragma once

// Entries of the parser's state and value stacks.
constexpr int PARSE_STACK_LIMIT = 150;

// 0 when the description was accepted, 1 when it was rejected (syntax error,
// stack overflow, no room for the stacks). The scanner must be started.
int aper_parse();
