/*
 * Converts prompt answers to and from integers; reading back compares with each known answer, so 3
 * or -1 yields nullopt instead of an enum value without a name.
 */
#include "uikit/VelkPromptResponse.h"

namespace VelkPromptResponses {

int rawValue(VelkPromptResponse response)
{
    return static_cast<int>(response);
}

std::optional<VelkPromptResponse> fromRawValue(int rawValue)
{
    for (VelkPromptResponse response : {VelkPromptResponse::yes, VelkPromptResponse::no, VelkPromptResponse::cancel}) {
        if (static_cast<int>(response) == rawValue)
            return response;
    }
    return std::nullopt;
}

} // namespace VelkPromptResponses
