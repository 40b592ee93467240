// Damage found in an index file while it is read: a term block that fails its checks, a link
// outside the file, a directory that disagrees with its blocks, an occurrence block that is free,
// inconsistent or past the end. The reading code only notes which file it was; the owner of the
// database asks after each command whether its index was noted, and tells the user once.
#pragma once

#include "platform/file.h"

namespace search {

struct Index;

void NoteIndexDamage(const platform::File& file);
// True when damage was noted in one of the index's files since the last call; the notes of its
// files are taken away.
[[nodiscard]] bool TakeIndexDamage(const Index& index);
// Drops every note left (files since closed).
void ForgetIndexDamage();

}  // namespace search
