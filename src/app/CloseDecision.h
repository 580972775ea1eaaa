#pragma once

#include <functional>

class ClosePrompter;
class ConvertingViewModel;
class VelkProjectVMBase;

// Decides whether the window may close, asking first when conversions are
// running ("Stop & Close" stops them all) and then when the project has
// unsaved changes ("Save" saves, and the window may close only once nothing
// is left unsaved). A converter that is gone counts as idle, a controller
// that is gone as saved.
//
// Returns at once; `decided` hears the decision once, after the questions
// and the save panel have been answered through the event loop (at once when
// there is nothing to ask, or when the prompter answers at once). Whatever
// goes away meanwhile is seen when the answer comes: a controller gone while
// its save panel is open decides "stay open". The prompter must outlive the
// questions it is asked; a question that goes away unanswered decides
// nothing.
//
// Closing does not wait here for stopped conversions to end: the caller
// keeps the window until the converter's live runs have ended.
void decideClose(ClosePrompter& prompter, ConvertingViewModel* converter, VelkProjectVMBase* projects,
                 std::function<void(bool mayClose)> decided);
