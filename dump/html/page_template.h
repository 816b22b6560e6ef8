// The report page's template, embedded at build time from page.html,
// page.css and page.js beside this header. page.html holds the markers
// @TITLE@, @CSS@, @JS@ and @DATA@ that the report writer fills.
#pragma once

#include <string_view>

namespace tordump {

extern const std::string_view kPageHtml;
extern const std::string_view kPageCss;
extern const std::string_view kPageJs;

}  // namespace tordump
