#pragma once

// What a modal window returns when it closes.
inline constexpr int mrOk = 1;
inline constexpr int mrCancel = 2;
