#pragma once
// File watching of link table records: the watch itself is the record's
// (LinkTableRecord::EnableFileWatch, DisableFileWatch, CheckIfFileChanged,
// FileWatch.cpp). This answers how many watch threads are still running in
// the process, so that a shut-down or a test can see that every stopped
// watch has really ended.

int RunningFileWatchThreads();
