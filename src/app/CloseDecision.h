#pragma once

class ClosePrompter;
class ConvertingViewModel;
class VelkProjectVMBase;

// Whether the window may close, asking first when conversions are running
// ("Stop & Close" stops them all) and then when the project has unsaved
// changes ("Save" saves, and the window closes only once nothing is left
// unsaved). A converter that is gone counts as idle, a controller that is
// gone as saved. Runs to its end, questions and save included.
//
// Closing does not wait here for stopped conversions to end: the caller
// keeps the window until the converter's live runs have ended.
bool decideClose(ClosePrompter& prompter, ConvertingViewModel* converter, VelkProjectVMBase* projects);
