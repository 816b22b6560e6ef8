// Every text the linker prints, in one place.
#pragma once

namespace torbind::msg {

// job reading and driver
inline constexpr const char* kBanner = "TORBIND vers. 1.0      \n";
// The classic usage text. The longer text for --help is built in print_torbind_help from the
// option table.
inline constexpr const char* kUsage =
    "\nusage: TORBIND [-options] output.bgl input1.bgl ... inputx.bgl\n"
    "\n"
    "  or   TORBIND  controlfile.ext\n"
    "\n";
inline constexpr const char* kNoWorkingBuffer = "no working buffer\n";
inline constexpr const char* kNoFileTable = "no org puffer\n";
inline constexpr const char* kNoEntryTable = "no link entry table\n";
inline constexpr const char* kCannotOpenControl = "cannot open control file: %s\n";
inline constexpr const char* kControlWithoutWriter = "control file %s is a FIFO with no writer, not read\n";
inline constexpr const char* kControlLineError = "Error in control file line %d\n";
inline constexpr const char* kTooManyFiles = "Too many files, \"%s\" ignored\n";
inline constexpr const char* kCannotOpenDestination = "cannot open destination file: %s\n";
inline constexpr const char* kCannotOpenInput = "cannot open input file: %s\n";
inline constexpr const char* kMaxEntryCount = "max entry count = %d\n";
inline constexpr const char* kNoDestination = "no destination file named\n";
inline constexpr const char* kInputIsDestination = "input file %s is the destination file\n";
inline constexpr const char* kCannotWriteDestination = "cannot write destination file: %s\n";
inline constexpr const char* kNameTooLong =
    "file name longer than 79 characters, not used: %s\n";
inline constexpr const char* kControlIsDestination = "control file %s is the destination file\n";
inline constexpr const char* kNotRegularInput = "input file %s is %s, not read\n";
inline constexpr const char* kShortHeader = "input file %s: shorter than its 128-byte header, left out\n";

// the command line and the map file
inline constexpr const char* kCommandLineError = "torbind: %s\nTry 'torbind --help' for the options.\n";
// This text and the next have no line end because they are put into kCommandLineError, which
// supplies it.
inline constexpr const char* kUnknownOption = "unknown option '%s'";
// Takes the option as it was typed, then the argument name from the option table, such as FILE.
inline constexpr const char* kOptionNeedsArgument = "option '%s' needs an argument %s";
inline constexpr const char* kVersion = "torbind %s\n";
inline constexpr const char* kCannotWriteMap = "cannot write map file: %s\n";
// The second %s takes a phrase that says which file the map would overwrite, such as one of the
// three below.
inline constexpr const char* kMapClash = "map file %s is %s, not overwritten\n";
inline constexpr const char* kIsTheOutput = "the output file";
inline constexpr const char* kIsAnInput = "an input file";
inline constexpr const char* kIsTheControlFile = "the control file";

// merging
inline constexpr const char* kLinking = "linking -> %s\n";
// The frequency is passed as two whole numbers, MHz and hundredths, so 11030 prints as 110.30. The
// count is that of the band entries gathered, without those left out.
inline constexpr const char* kFrequencyLine = "  %02d.%02d  -> %2d\n";
// Passed as the argument of a "%s" format, so it must hold finished text without format fields.
inline constexpr const char* kNoFrequencyTable = "no space for frquecy table\n";
inline constexpr const char* kEntryTableOverflow = "Entry table overflow %d\n";
// Takes the number of the input, not its name. It belongs to copiers that end the list at an
// unknown kind.
inline constexpr const char* kFreqTabError = "error in freq tab of input file %d\n";
inline constexpr const char* kNotSupported = "Input file \"%s\"  %s not supported\n";
// Despite its wording the merge goes on: the copier copies the unknown byte and continues its
// walk. The %s is the copier's suffix.
inline constexpr const char* kFatalError = "fatal error %s\n";
inline constexpr const char* kBufferOverflow = "buffer overflow %s\n";

// damaged inputs
inline constexpr const char* kBadFreqRange =
    "input file %s: VOR and ILS frequency indexes %d to %d are reversed, section left out\n";
inline constexpr const char* kFreqIndexOutside =
    "input file %s: VOR and ILS frequency index lies outside the file, section left out\n";
inline constexpr const char* kSectionOutside = "input file %s: %s starts outside the file, left out\n";
// Serves for a missing tag byte, for an entry that is cut off and for a menu group whose length
// reaches past the end. Entries read before that point are kept.
inline constexpr const char* kDirectoryTruncated =
    "input file %s: %s directory runs past the end of the file, rest left out\n";
// The position counts from the start of the input file. Callers cast it to long long, since
// std::int64_t may be another type on some platforms and the format must match.
inline constexpr const char* kListOutside =
    "input file %s: %s record list at %lld lies outside the file, left out\n";
inline constexpr const char* kListTruncated =
    "input file %s: %s record list runs past the end of the file, rest left out\n";
inline constexpr const char* kBadRecordLength =
    "input file %s: %s record of kind %u at %lld has bad length %lld, rest of list left out\n";
// Given for a length below the 7-byte head. The rest of that directory is left out because the
// next record can't be found without a usable length.
inline constexpr const char* kBadGroupLength =
    "input file %s: %s group record at %lld has bad length %u, rest left out\n";

}  // namespace torbind::msg
