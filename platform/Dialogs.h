// Message boxes.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace vcl {

enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
using enum TMsgDlgType;
enum class TMsgDlgBtn { mbYes, mbNo, mbOK, mbCancel };
using enum TMsgDlgBtn;
using TMsgDlgButtons = std::vector<TMsgDlgBtn>;

inline constexpr int mrNone = 0;
inline constexpr int mrOk = 1;
inline constexpr int mrCancel = 2;
inline constexpr int mrYes = 6;
inline constexpr int mrNo = 7;

// Shows a modal message box and returns the button that closed it.
int MessageDlg(const std::string& msg, TMsgDlgType type, const TMsgDlgButtons& buttons,
               std::int32_t helpContext);

// The seam tests use: a replacement that sees every message and answers at once.
using TMessageDlgFunc =
    std::function<int(const std::string&, TMsgDlgType, const TMsgDlgButtons&, std::int32_t)>;
// Installs `func` (empty restores the real box) and returns the previous one.
TMessageDlgFunc SetMessageDlgHandler(TMessageDlgFunc func);

} // namespace vcl
