// The report page and the static map of one or more decoded files.
#pragma once

#include <string>
#include <vector>

#include "common/console.h"
#include "dump/decoded_file.h"

namespace tordump {

// The data block that the page draws from: one JSON object (layout in
// docs/tordump-report.md). Records and blocks are compact arrays; field names
// and units are kept once per layout.
std::string report_data(const std::vector<const DecodedFile*>& files);

// The whole self-contained page: template, style, script and data block.
void write_html_report(const std::vector<const DecodedFile*>& files, Console& out);

// The map alone as a static SVG document.
void write_svg_map(const std::vector<const DecodedFile*>& files, Console& out);

// The name under which a block kind is listed: "AREA", "AREA16" or "AREA15".
const char* area_kind_name(AreaKind kind);

}  // namespace tordump
