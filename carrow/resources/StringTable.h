#pragma once
// The module's string table: every text a user sees (messages, titles, dialog
// captions, undo names, class and category names, file-dialog texts, action
// names) is looked up here by its id, so no such text is written in the code
// that shows it. Texts are UTF-8 and keep their format specifiers for the
// caller's printf-style formatting. The table is constant data: it is safe to
// read from any thread.

#include <cstddef>

struct CarrowString {
  unsigned id;
  const char* text;
};

// The whole table, sorted by id with no id twice; `count` (when not null)
// receives the number of entries. The entries live for the life of the module.
const CarrowString* CarrowStringTable(std::size_t* count);

// The text of `id`, or nullptr when the table has no such entry.
const char* CarrowStringText(unsigned id);
