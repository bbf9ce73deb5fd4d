#pragma once

namespace swf::avm1 {

class Interpreter;

// SharedObject: getLocal, and on each object data, flush, getSize, clear and onStatus.
void install_shared_object_builtins(Interpreter& in);
// Before the next frame: onStatus for each flush that answered "pending" (it needed more room
// than the movie may take). The host is asked for that room, as Flash Player asks the user:
// granted, the object is written and onStatus hears "SharedObject.Flush.Success" (level
// "status"); declined, or the write fails, "SharedObject.Flush.Failed" (level "error").
void report_shared_object_status(Interpreter& in);
// The movie is closing: every object it got is kept, as Flash Player keeps them on unload.
void flush_shared_objects(Interpreter& in);

}  // namespace swf::avm1
