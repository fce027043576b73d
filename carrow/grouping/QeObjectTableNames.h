#pragma once
// The unique-name maker of the running update pass, which
// QeObjectTable::MakeNameUnique uses; the pass sets it at its start and
// clears it at its end. Not owned.

class NameMaker;

void SetObjectTableNameMaker(NameMaker* maker);
NameMaker* GetObjectTableNameMaker();
