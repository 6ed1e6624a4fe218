#pragma once
// The grammar check behind the readers that take plain JSON only: json-c, even in its strict mode,
// takes single-quoted strings, NaN and Infinity, numbers such as -01 and 1., and raw control
// characters inside strings.

// True when the text is exactly one JSON value as RFC 8259 writes it, with blanks (space, tab, CR,
// LF) around it and nothing else. Only the grammar is checked: the parser still decides on nesting
// depth.
bool Json_IsPlainText(const char* text);
