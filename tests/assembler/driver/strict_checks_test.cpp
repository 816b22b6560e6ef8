#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/assemble.h"

namespace {

constexpr char kHeader[] = "HEADER( 1 N50 N40 E10 W10 )\n";

AsmResult strict(const std::string& statements, const char* form = "--diagnostics=gnu") {
  return run_in_dir({"src.scn", "out.bgl", "--strict", form}, {{"src.scn", kHeader + statements}});
}

// Every operand case at its limit: the last value accepted, the first refused.
TEST(StrictChecks, OperandsAtTheirLimits) {
  struct Case {
    std::string statement;
    const char* error;  // nullptr: accepted
    int line = 2;       // of the finding
  } cases[] = {
      {"VOR( 108.00 1 0 0 ID Nm N45 E5 100 0 )", nullptr},
      {"VOR( 107.95 1 0 0 ID Nm N45 E5 100 0 )", "VOR( frequency outside 108.00 to 117.95 MHz: \"107.95\""},
      {"VOR( 117.95 1 0 0 ID Nm N45 E5 100 0 )", nullptr},
      {"VOR( 118.00 1 0 0 ID Nm N45 E5 100 0 )", "VOR( frequency outside"},
      {"VOR( 150.00 1 0 0 ID Nm N45 E5 100 0 )", "VOR( frequency outside"},
      {"VOR( abc 1 0 0 ID Nm N45 E5 100 0 )", "operand 1, the frequency, is not a number: \"abc\""},
      {"VOR( 114.30 x 0 0 ID Nm N45 E5 100 0 )", "operand 2, a decimal integer, is not a number: \"x\""},
      {"ILS( 108.10 1 0 0 ID Nm N45 E5 100 0 N45 E5 100 3 )", nullptr},
      {"ILS( 108.15 1 0 0 ID Nm N45 E5 100 0 N45 E5 100 3 )", nullptr},
      {"ILS( 108.20 1 0 0 ID Nm N45 E5 100 0 N45 E5 100 3 )", "ILS( frequency outside 108.10 to 111.95 MHz"},
      {"ILS( 111.95 1 0 0 ID Nm N45 E5 100 0 N45 E5 100 3 )", nullptr},
      {"ILS( 112.10 1 0 0 ID Nm N45 E5 100 0 N45 E5 100 3 )", "ILS( frequency outside"},
      {"NDB( 190 1 ID Nm N45 E5 9 )", nullptr},
      {"NDB( 189.9 1 ID Nm N45 E5 9 )", "NDB( frequency outside 190 to 1750 kHz"},
      {"NDB( 1750 1 ID Nm N45 E5 9 )", nullptr},
      {"NDB( 1751 1 ID Nm N45 E5 9 )", "NDB( frequency outside"},
      {"ATIS( 2 N45 E5 118.000 9 27 9 27 Hello )", nullptr},
      {"ATIS( 2 N45 E5 117.995 9 27 9 27 Hello )", "COM frequency outside 118.000 to 136.975 MHz"},
      {"ATIS( 2 N45 E5 136.975 9 27 9 27 Hello )", nullptr},
      {"ATIS( 2 N45 E5 136.980 9 27 9 27 Hello )", "COM frequency outside"},
      {"OM( N90 E5 100 )", "position outside the HEADER( bounds"},  // a warning: the run succeeds
      {"OM( N45:59:59.9 E5 100 )", nullptr},
      {"OM( N45:60 E5 100 )", "minutes and seconds must be below 60: \"N45:60\""},
      {"OM( N45:30:60 E5 100 )", "minutes and seconds must be below 60"},
      {"OM( N96 E5 100 )", "latitude outside -90 to +90 degrees: \"N96\""},
      {"OM( S90.5 E5 100 )", "latitude outside"},
      {"LATRANGE( N90 S90 )", nullptr},
      {"OM( N45 E181 100 )", "longitude outside -180 to +180 degrees: \"E181\""},
      {"OM( N45 W180 100 )", "position outside the HEADER( bounds"},
      {"OM( N45 E5 1x )", "operand 3, a decimal integer, is not a number"},
      {"LANDME( N45 E5 1.5 9 N45 E5 1.5 27 Tower )", nullptr},
      {"AREA( 5 N45 E5 20 )\nENDA", nullptr},
      {"AREA( 5 N55 E5 20 )\nENDA", "position outside the HEADER( bounds"},
      {"AREA( B N45 E5 20 )\nENDA", nullptr},  // the area type is hexadecimal
      {"MIF( abc )\nMIFEND", "operand 1, a decimal number, is not a number: \"abc\""},
      {"MIF( 1 )\nMIFEND", nullptr},
      {"MENU( Flights )\nMENUENTRY( N45 E5 abc 90 110.50 110.50 0 110.50 0 Go )",
       "operand 3, a decimal number, is not a number: \"abc\"", 3},
      {"MENU( Flights )\nMENUENTRY( N45 E5 100 90 110.50 110.50 0 110.50 0 Go )", nullptr},
      {"AREA( 5 N45 E5 20 )\n  DOT( 1 2e 3 )\nENDA", "operand 2, a decimal integer, is not a number: \"2e\"", 3},
      {"AREA16( N55 N45 E5 E6 )\nEND16", nullptr},  // edges, not a position
      {"LANDME( N45 E5 far 9 N45 E5 1.5 27 Tower )", "operand 3, a distance, is not a number: \"far\""},
  };
  for (const Case& c : cases) {
    AsmResult r = strict(c.statement + "\n");
    const bool warning = c.error && std::string(c.error).find("HEADER(") != std::string::npos;
    if (!c.error) {
      EXPECT_EQ(r.exit_code, 0) << c.statement << "\n" << r.errors;
      EXPECT_EQ(r.errors, "0 errors, 0 warnings\n") << c.statement;
    } else {
      EXPECT_EQ(r.exit_code, warning ? 0 : 1) << c.statement << "\n" << r.errors;
      EXPECT_NE(r.errors.find("src.scn:" + std::to_string(c.line) + ":"), std::string::npos) << c.statement;
      EXPECT_NE(r.errors.find(std::string(warning ? "warning: " : "error: ") + c.error), std::string::npos)
          << c.statement << "\n" << r.errors;
    }
  }
}

// The classic face shows a strict finding as a parameter error with its
// message; an unknown statement becomes an error once.
TEST(StrictChecks, ClassicFaceShowsParameterErrors) {
  AsmResult r = strict("OM( N96 E5 100 )\nVRO( 1 )\n", "--diagnostics=classic");
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.console.find("Parameter error in line 3\n  -> OM( N96 E5 100 )\n  -> latitude outside -90 to +90 degrees: \"N96\"\n"),
            std::string::npos)
      << r.console;
  EXPECT_NE(r.console.find("Parameter error in line 4\n  -> VRO( 1 )\n  -> unknown statement\n"), std::string::npos);
  AsmResult plain = run_in_dir({"src.scn", "out.bgl"}, {{"src.scn", std::string(kHeader) + "OM( N96 E5 100 )\n"}});
  EXPECT_EQ(plain.exit_code, 0);
  EXPECT_EQ(plain.console.find("Parameter error"), std::string::npos);
}

// Records dropped because the store is full are errors under --strict.
TEST(StrictChecks, DroppedRecordsAreErrors) {
  std::string markers;
  for (int i = 0; i < 801; ++i) markers += "OM( N45 E5 100 )\n";
  AsmResult plain = run_in_dir({"src.scn", "out.bgl", "--diagnostics=gnu"}, {{"src.scn", kHeader + markers}});
  EXPECT_EQ(plain.exit_code, 0);
  EXPECT_NE(plain.errors.find("src.scn:802:1: warning: marker table full: record dropped"), std::string::npos)
      << plain.errors;
  AsmResult r = strict(markers);
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.errors.find("src.scn:802:1: error: marker table full: record dropped"), std::string::npos);
}

}  // namespace
