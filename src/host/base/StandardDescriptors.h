#pragma once

namespace host {

// Makes sure descriptors 0, 1 and 2 are open before anything else opens a file: a closed one
// would be the next file's number, and what is meant for the console would go into a log or a
// recording. A closed one gets /dev/null opened the other way round (standard input for writing,
// standard output and error for reading), so a use of it fails as on a closed stream (EBADF):
// a log to a closed standard output is a failed write, not a silent one.
void openClosedStandardDescriptors();

}  // namespace host
