#pragma once

#include "app/UserExports.h"
#include "uikit/QuestionQueue.h"

#include <functional>

class ClosePrompter;
class VelkProjectVMBase;

// Decides whether the window may close, asking first when exports the user
// started are running, the converter's conversions or the cutter's exports
// ("Stop & Close" stops them all), and then when the project has unsaved
// changes ("Save" saves the project the question names, and the window may
// close only once that one is saved). A decision to close that finds the
// project edited since its question was asked, or another project with
// unsaved changes in its place, asks again. Exports that are gone count as
// idle, a controller that is gone as saved.
//
// The questions take their turn among the controller's (a question already
// showing is answered first). Returns at once; `decided` hears the decision
// once, after the questions and the save panel have been answered through the
// event loop (at once when there is nothing to ask and no other question
// shows, or when the prompter answers at once), with the turn: a caller that
// goes on to close keeps it, so that no question waiting behind shows while
// the window goes. Whatever goes away meanwhile is seen when the answer
// comes: a controller gone while its save panel is open decides "stay open".
// The prompter must outlive the questions it is asked; a question that goes
// away unanswered decides nothing and ends its turn.
//
// Closing does not wait here for stopped runs to end: the caller keeps the
// window until their tools have ended.
void decideClose(ClosePrompter& prompter, const UserExports& exports, VelkProjectVMBase* projects,
                 std::function<void(bool mayClose, QuestionQueue::Turn turn)> decided);
