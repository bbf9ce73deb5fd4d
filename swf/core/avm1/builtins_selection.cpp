// Selection: the keyboard focus and the focused text field's selection.
#include <limits>

#include "swf/core/avm1/frame.h"

namespace swf::avm1 {

namespace {

Value object_or_null(Interpreter& in, ClipId clip)
{
    if (!clip) return Value(Null{});
    return in.clip_object(clip);
}

// A movie clip takes the focus only as a button does (a handler of the mouse) or when its
// focusEnabled is set; text fields and buttons always may.
bool focusable(Interpreter& in, DisplayTree& display, ClipId clip, Object* obj)
{
    if (display.kind(clip) != ClipKind::MovieClip) return true;
    if (to_boolean(in.get(obj, "focusEnabled"), in.version())) return true;
    for (const char* handler : {"onPress", "onRelease", "onReleaseOutside", "onRollOver", "onRollOut", "onDragOver", "onDragOut"})
        if (in.has_property(obj, handler)) return true;
    return false;
}

Value selection_get_focus(Interpreter& in, const CallArgs&)
{
    ClipId focus = in.display() ? in.display()->focus() : 0;
    if (!focus) return Value(Null{});
    return in.clip_target_path(focus, false);
}

// A change of focus a script makes is heard at once.
Value selection_set_focus(Interpreter& in, const CallArgs& a)
{
    DisplayTree* display = in.display();
    if (!display) return false;
    ClipId next = 0;
    if (!a[0].is_nullish()) {
        Object* target = a[0].is_object() ? a[0].object() : in.resolve_target(in.to_string(a[0]));
        next = in.clip_of(target);
        if (!next || !display->alive(next) || !focusable(in, *display, next, target)) return false;
    }
    ClipId old = display->focus();
    if (!display->set_focus(next)) return false;
    if (old != next) announce_focus_change(in, old, next);
    return true;
}

std::optional<DisplayTree::TextSelection> focused_selection(Interpreter& in)
{
    ClipId focus = in.display() ? in.display()->focus() : 0;
    return focus ? in.display()->text_selection(focus) : std::nullopt;
}

Value selection_begin(Interpreter& in, const CallArgs&)
{
    auto s = focused_selection(in);
    return s ? s->begin : -1;
}

Value selection_end(Interpreter& in, const CallArgs&)
{
    auto s = focused_selection(in);
    return s ? s->end : -1;
}

Value selection_caret(Interpreter& in, const CallArgs&)
{
    auto s = focused_selection(in);
    return s ? s->caret : -1;
}

// setSelection(begin, end) on the focused field: the caret goes to `end`; a missing end
// reaches the end of the text.
Value selection_set(Interpreter& in, const CallArgs& a)
{
    ClipId focus = in.display() ? in.display()->focus() : 0;
    if (!focus || a.size() == 0) return Value();
    int from = to_integer_clamped(in.to_number(a[0]));
    int to = a.size() > 1 ? to_integer_clamped(in.to_number(a[1])) : std::numeric_limits<int>::max();
    in.display()->set_text_selection(focus, from, to);
    return Value();
}

}  // namespace

void announce_focus_change(Interpreter& in, ClipId old_focus, ClipId new_focus)
{
    Value old_obj = object_or_null(in, old_focus), next_obj = object_or_null(in, new_focus);
    if (old_obj.is_object()) {
        Value args[1] = {next_obj};
        in.call_method(old_obj.object(), "onKillFocus", args);
    }
    if (next_obj.is_object()) {
        Value args[1] = {old_obj};
        in.call_method(next_obj.object(), "onSetFocus", args);
    }
    Value args[2] = {old_obj, next_obj};
    in.broadcast("Selection", "onSetFocus", args);
}

void install_selection_builtins(Interpreter& in)
{
    Object* selection = in.new_object();
    in.global()->define("Selection", selection);
    make_broadcaster(in, selection);
    add_method(in, selection, "getFocus", selection_get_focus);
    add_method(in, selection, "setFocus", selection_set_focus);
    add_method(in, selection, "getBeginIndex", selection_begin);
    add_method(in, selection, "getEndIndex", selection_end);
    add_method(in, selection, "getCaretIndex", selection_caret);
    add_method(in, selection, "setSelection", selection_set);
}

}  // namespace swf::avm1
