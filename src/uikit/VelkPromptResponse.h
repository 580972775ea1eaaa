#pragma once

#include <optional>

// The answer to a yes/no prompt; cancel only where the prompt offers it.
enum class VelkPromptResponse { yes = 0, no = 1, cancel = 2 };

namespace VelkPromptResponses {

int rawValue(VelkPromptResponse response);
// 0, 1 and 2; any other number gives nothing.
std::optional<VelkPromptResponse> fromRawValue(int rawValue);

} // namespace VelkPromptResponses
