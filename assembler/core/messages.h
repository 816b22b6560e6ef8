// Every message text of the assembler, in one place so that the code that
// reports a message and the test that expects it cannot drift apart.
// Formats (names ending in Format) take printf arguments.
#pragma once

// Reports at the end of a statement: where it stands (file name and line,
// or the line alone in the main source) and, on the next line, its text.
inline constexpr const char kUnknownInMacroFormat[] = "unknown command in macrofile %s  line %d\n";
inline constexpr const char kUnknownInIncludeFormat[] = "unknown command in file %s  line %d\n";
inline constexpr const char kUnknownInMainFormat[] = "unknown command in line %d\n";
inline constexpr const char kParameterErrorInMacroFormat[] = "Parameter error in macro file %s  line %d\n";
inline constexpr const char kParameterErrorInIncludeFormat[] = "Parameter error in include file %s  line %d\n";
inline constexpr const char kParameterErrorInMainFormat[] = "Parameter error in line %d\n";
inline constexpr const char kTooManyErrors[] = "too many errors, programm aborted!";
// The statement reader.
inline constexpr const char kMacroParamError[] = "Macro ERROR; parameter count";
inline constexpr const char kNestedParenError[] = "')' expected !!!";
inline constexpr const char kNulByteError[] = "statement holds a NUL byte";
inline constexpr const char kLineBufferOverflowFormat[] = " -> Linebuffer (%lld) overflow, line truncated !\a";
// The run as a whole
inline constexpr const char kMaxUsedInputBufferFormat[] = "maxused input buffer %d\n";
inline constexpr const char kNotice[] = " Scenery assembler for BGL files; see docs/reference.md or torvex(5) for the statements.\n";
inline constexpr const char kUsage[] = "\n\tusage: TORVEX <input_file> <output.bgl>\n\n";
inline constexpr const char kSourceNotFoundFormat[] = " -> %s not found";
inline constexpr const char kSourceNotReadFormat[] = " -> %s is %s, not read";
inline constexpr const char kOutputIsSourceFormat[] = " -> output file \"%s\" is the source file, not overwritten";
inline constexpr const char kInitialisationError[] = "Initialisation ERROR";
inline constexpr const char kNoOutput[] = "cannot open output file";  // counted, not shown
inline constexpr const char kErrorWritingFormat[] = " -> error writing \"%s\"";
inline constexpr const char kCannotWriteFormat[] = "cannot write \"%s\"";
inline constexpr const char kIncludeNotFoundFormat[] = "Include file \"%s\" not found\a";
inline constexpr const char kMacroNotFoundFormat[] = "  -> Macro file \"%s\" not found";
// A directory, FIFO, socket or device named as an include or macro file.
inline constexpr const char kIncludeNotReadFormat[] = "Include file \"%s\" is %s, not read\a";
inline constexpr const char kMacroNotReadFormat[] = "  -> Macro file \"%s\" is %s, not read";
inline constexpr const char kNoHeaderWarning[] = "Warning! No Header command in source file!";

// The statistics: a label per section, the line of each pass that wrote
// records, and the frequency range of the VOR/ILS index.
inline constexpr const char kVorIlsStatsLabel[] = "VOR/ILS ";
inline constexpr const char kVisualStatsLabel[] = "VIS SCN ";
inline constexpr const char kSynthStatsLabel[] = "Synth   ";
inline constexpr const char kNdbStatsLabel[] = "NDB     ";
inline constexpr const char kMarkersStatsLabel[] = "Sect.16 ";
inline constexpr const char kAtisStatsLabel[] = "ATIS,COM";
inline constexpr const char kDynamicStatsLabel[] = "Dyn sec ";
inline constexpr const char kSectionStatsFormat[] = "%s-> entrys:%4d  mem:%6ld\n";
inline constexpr const char kFrequencyRangeFormat[] = "frq: %04ld ... %04ld  first %03X  last %03X\n";
// DEBUG(: the label field and the file position.
inline constexpr const char kDebugLabelFormat[] = "Debug Label: %.*s Filepos %06lX\n";

// The command line, and the listing and dependency files written beside the
// output. A faulty command line is printed as kCommandLineErrorFormat with
// the text of the fault.
inline constexpr const char kCommandLineErrorFormat[] = "torvex: %s\nTry 'torvex --help' for the options.\n";
// A --diagnostics= or --strict fault, found before the other options.
inline constexpr const char kDiagnosticOptionErrorFormat[] = "torvex: %s\n";
inline constexpr const char kHelpUsage[] =
    "usage: torvex [options] [--] <input_file> [<output.bgl>]\n"
    "\n"
    "Assembles the scenery source <input_file> (\"-\" reads standard input) into\n"
    "the BGL file <output.bgl> (noname.bgl when it is not named). Options stand\n"
    "before the source name.\n"
    "\n"
    "options:\n";
inline constexpr const char kHelpDiagnostics[] =
    "classic (the default), gnu or json: how findings\nare reported; gnu and json write each once to\nstandard error";
inline constexpr const char kHelpStrict[] = "more checks; any error fails the run and leaves\nthe previous output in place";
inline constexpr const char kHelpEndOfOptions[] = "end of the options: the next argument is the\nsource name";
inline constexpr const char kVersionFormat[] = "torvex %s\n";
inline constexpr const char kUnknownOptionFormat[] = "unknown option '%s'";
inline constexpr const char kOptionNeedsArgumentFormat[] = "option '%s' needs an argument %s";
inline constexpr const char kIncludeDirNotFoundFormat[] = " -> include directory \"%s\" not found";
inline constexpr const char kListingFileName[] = "listing file";
inline constexpr const char kDepfileName[] = "dependency file";
inline constexpr const char kIsTheSource[] = "the source file";
inline constexpr const char kIsTheOutput[] = "the output file";
inline constexpr const char kIsTheListing[] = "the listing file";
inline constexpr const char kIsAnInput[] = "an input file";
// Which side file, its name, and which file of the run it would overwrite.
inline constexpr const char kSideFileClashFormat[] = " -> %s \"%s\" is %s, not overwritten";
inline constexpr const char kCannotCreateListingFormat[] = " -> cannot create listing file \"%s\"";

// The listing file: its head (source and output names), the headings of its
// parts, the names of the passes and writers, and the notes of its lines.
inline constexpr const char kListingHeadFormat[] =
    "; torvex listing of %s -> %s\n"
    ";\n"
    "; Statement lines, in source order within each pass:\n"
    ";   #N  FILE:LINE  PLACE  BYTES  | STATEMENT\n"
    ";   PLACE is the section of a record, \"block B +OFFSET\" inside an area block,\n"
    ";   or \"file @OFFSET\" for bytes a statement writes to the file itself.\n"
    ";   The first pass lists every statement; later passes those that make bytes.\n"
    ";   Bytes in a block are shown as first written; labels and lengths are filled\n"
    ";   in when the block closes, as the file lines show.\n"
    "; File lines, in the order the bytes are written to the output file:\n"
    ";   @OFFSET  BYTES  ; ORIGIN\n"
    ";   Writing the BYTES of every @ line at its hexadecimal OFFSET, in the order\n"
    ";   of the lines, rebuilds the output file byte for byte; where lines write\n"
    ";   the same offset the later one wins (the header is written as zeros first\n"
    ";   and again at the end). ORIGIN names the statement (#N) or the writer.\n";
inline constexpr const char kListingPassFormat[] = "\n== pass %s\n";
inline constexpr const char kListingLabelsHeading[] = "\n== labels per block\n";
inline constexpr const char kListingEnd[] = "\n== end\n";
inline constexpr const char kListingBeforePasses[] = "before the passes";
inline constexpr const char kListingVorIlsPass[] = "VOR/ILS";
inline constexpr const char kListingSynthPass[] = "Synth";
inline constexpr const char kListingVisualPass[] = "VIS SCN";
inline constexpr const char kListingNdbPass[] = "NDB";
inline constexpr const char kListingSection16Pass[] = "Sect.16";
inline constexpr const char kListingMenuPass[] = "menu";
inline constexpr const char kListingAtisPass[] = "ATIS,COM";
inline constexpr const char kListingDynamicPass[] = "Dyn sec";
inline constexpr const char kListingAppendWrite[] = "index, directory or framing";
inline constexpr const char kListingZerosWrite[] = "end mark";
inline constexpr const char kListingBandHeadWrite[] = "band head";
inline constexpr const char kListingRewriteWrite[] = "index rewritten with its offsets";
inline constexpr const char kListingFinalHeader[] = "final header";
inline constexpr const char kListingHeaderPlaceholder[] = "header placeholder";
inline constexpr const char kListingIdentText[] = "identification text";
inline constexpr const char kListingTrailer[] = "trailer";
inline constexpr const char kListingWriter[] = " writer: ";
inline constexpr const char kListingBlockKeptAtPassEnd[] = "block kept at the end of the pass";
// Places of a statement's bytes: block number and offset, pass name, file offset.
inline constexpr const char kListingBlockPlaceFormat[] = "block %d +0x%04x";
inline constexpr const char kListingBlockEndFormat[] = "block %d end";
inline constexpr const char kListingRecordPlaceFormat[] = "%s record";
inline constexpr const char kListingFilePlaceFormat[] = "file @%08x";
inline constexpr const char kListingLabelFormat[] = "label :%s = +0x%04x";
inline constexpr const char kListingBlockKeptFormat[] = "block kept, %d bytes";
inline constexpr const char kListingBlockNotKept[] = "block not kept";
// Block number, opening statement number, file, line, pass name.
inline constexpr const char kListingBlockOpenedFormat[] = "block %d  opened by #%u %s:%d in pass %s\n";
inline constexpr const char kListingBlockLabelFormat[] = "    :%-20s +0x%04x\n";
inline constexpr const char kListingNoLabels[] = "    (no labels)\n";

// Labels and jumps
inline constexpr const char kDuplicatedLabel[] = "duplicated Label \a";
inline constexpr const char kSymbolTableOverflow[] = " === Symboltable overflow === \a";
inline constexpr const char kPatchTableOverflow[] = "Patch table overflow, too many Jumps";
inline constexpr const char kLabelRequired[] = ":Label required";
inline constexpr const char kTooManyJumps[] = "Too many Jumps in Area-Block";
inline constexpr const char kUnresolvedLabel[] = "unresolved label :";

// Area blocks
inline constexpr const char kInvalidTypeMessage[] = "invalid type parameter";
inline constexpr const char kInvalidRangeMessage[] = "invalid range parameter";
inline constexpr const char kSecondBoundaryMessage[] = "Error in second boundary";
inline constexpr const char kEndaWithoutArea[] = "EndA without Area() ...";
inline constexpr const char kEnd16WithoutArea16[] = "End16 without Area16()...";
inline constexpr const char kEnd15WithoutArea15[] = "End15 without Area15()...";
inline constexpr const char kScnOverflow[] = " SCN -> Table overflow";
inline constexpr const char kS16Overflow[] = " S16 -> Table overflow";
inline constexpr const char kS15Overflow[] = " S15 -> Table overflow";
inline constexpr const char kBlockAlreadyOpen[] = "area block already open, statement ignored";
inline constexpr const char kNoSceneryBuffer[] = "no scenery buffer space";
// Printed (not counted) at the end of a pass that leaves a block open:
// opening keyword, its line, closing keyword.
inline constexpr const char kBlockNotClosedFormat[] = " -> %s in line %d not closed by %s, block discarded\a";
inline constexpr const char kBufferOverflowFormat[] =
    " -> Buffer overflow\n\tentry_cnt %d maxentry %d\n\tscbuf_cnt %d max_scbuf %d\n\trec_buf %ld max_recbuf %ld\n\a";

// Vector geometry
inline constexpr const char kIllegalVectorFlag[] = "Illegal vector flag";
inline constexpr const char kDownOrUpOnly[] = "only d _OR_ u flag allowed";
inline constexpr const char kNullVector[] = "Nullvector detected";  // shown, not counted
inline constexpr const char kCorruptedPolygon[] = "corrupted polygon, check points and point list!";
inline constexpr const char kInvalidFlagsForInstruction[] = "invalid flags/vattr for this instruction";
inline constexpr const char kElevationOutOfRange[] = "elevation angle out of range ( -90\xF8 .. +90\xF8)";
inline constexpr const char kHeadingOutOfRange[] = "heading angle out of range";

// Polygons
inline constexpr const char kNoPointsDefined[] = "No points defined in this Area";
inline constexpr const char kPolarNotSupported[] = "Polar coordinates not supported in this command";
inline constexpr const char kPolarNotSupportedVecPoly[] = "Polar coodrinates not supported in this command";
inline constexpr const char kTooFewPolygonPoints[] = "Polygons must have at least 3 points";
inline constexpr const char kMissingVectorParameter[] = "missing vector parameter";
// A plane to be computed from points that the open block has not defined
// (or that the point table could not keep): its vector and distance are 0.
inline constexpr const char kPlanePointsUndefined[] = "plane points not defined, vector set to 0";

// Points
inline constexpr const char kCannotGenerateAutovectors[] = "cannot generate autovectors";
inline constexpr const char kAutoVectorOverflow[] = "overflow auto vector table ...";
inline constexpr const char kScaleFactorZero[] = "scalefactor cannot be 0";
inline constexpr const char kRefPointOutOfArea[] = "RefPoint out of area";
inline constexpr const char kInvalidOption[] = "invalid option";
inline constexpr const char kIllegalRefPointType[] = "illegal RefPoint type";
// Also given for a point list whose first index is negative.
inline constexpr const char kInvalidPointIndex[] = "invalid point index";

// Scenery menu
inline constexpr const char kMenuSequenceError[] = "Sequence Error in Scenery Menu";

// ATIS
inline constexpr const char kAtisOverflow[] = "ATIS -> Table overflow";
inline constexpr const char kAtisTooLong[] = "message too long !";
inline constexpr const char kAtisNoBuffer[] = "no ATIS buffer space";

// VOR and ILS
inline constexpr const char kVorOverflow[] = "VOR -> Table overflow\a";
inline constexpr const char kIlsOverflow[] = "ILS -> Table overflow\a";
inline constexpr const char kNoFrequencyTable[] = "no space for frequency entry table";

// Synthetic scenery
inline constexpr const char kSynthOverflow[] = "Synth -> Table overflow";
inline constexpr const char kSynthBadGroup[] = "Synth group must be 1 to 6";
inline constexpr const char kSynthGroupFull[] = "Synth -> group index overflow";

// NDB and markers
inline constexpr const char kMissingParen[] = "missing ')'";

// Drawing
inline constexpr const char kOutOfRangeMessage[] = "parameter out of range";

// Objects
inline constexpr const char kInvalidMatrixPoints[] = "invalid number of matrix points";

// Runways
inline constexpr const char kInvalidRunwayParameter[] = "invalid runway parameter";
inline constexpr const char kInvalidLightParameter[] = "invalid parameter";

// Calls
inline constexpr const char kParameterCount[] = "Parameter count";

// Operands
inline constexpr const char kRunwayRangeMessage[] = "runway number out of range";
inline constexpr const char kRunwaySideMessage[] = "Illegal runway identifier";

// Statements of the whole file
inline constexpr const char kSideIsSource[] = "file is the source file, not overwritten";
inline constexpr const char kSideIsOutput[] = "file is the output file, not overwritten";
inline constexpr const char kSideIsOpenInput[] = "file is being read, not overwritten";

// Include and macro files
inline constexpr const char kNestedInclude[] = "Nested include not allowed";
inline constexpr const char kIncludeInMacro[] = "INCLUDE( not allowed in a macro file";
inline constexpr const char kNestedMacro[] = "  -> Nested MACROs not allowed";
inline constexpr const char kTooManyParams[] = "  -> Too many MACRO parameters";
inline constexpr const char kMelseWithoutMif[] = "  -> melse without mif ..";
inline constexpr const char kMifendWithoutMif[] = "  -> mifend without mif ...";

// Dynamic motion
inline constexpr const char kInvalidFunctionCode[] = "invalid function code";

// Dynamic control
inline constexpr const char kInvalidObjectCode[] = "invalid object code";

// The other faces of the reports (gnu and JSON forms, strict checks)
inline constexpr const char kTooManyErrorsText[] = "too many errors, run aborted";
inline constexpr const char kParameterErrorText[] = "parameter error";
inline constexpr const char kCarriageReturnsOnly[] = "line ends are carriage returns only: the file reads as one line";
inline constexpr const char kUnknownStatementStrict[] = "unknown statement";
// The count line at the end of a run in the gnu face: errors, plural
// ending, warnings, plural ending.
inline constexpr const char kGnuSummaryFormat[] = "%d errors, %d warnings\n";
// A --strict warning in the classic face.
inline constexpr const char kStrictWarningFormat[] = "Warning! %s";
inline constexpr const char kInMacroCalledHere[] = "in the macro file called here";
inline constexpr const char kInFileIncludedHere[] = "in the file included here";
inline constexpr const char kReportedForStatement[] = "reported for this statement";
inline constexpr const char kCannotCreateOutputFormat[] = "cannot create the output file \"%s\": %s";
inline constexpr const char kOutputIsSourceText[] = "the output file \"%s\" is the source file: not overwritten";
// The explanations of parameter errors: what an operand holds, and how
// the list of operands is faulty.
inline constexpr const char kOperandInteger[] = "a decimal integer";
inline constexpr const char kOperandType[] = "the type";
inline constexpr const char kOperandRange[] = "the range";
inline constexpr const char kOperandReal[] = "a decimal number";
inline constexpr const char kOperandHex[] = "a hexadecimal number";
inline constexpr const char kOperandAngle[] = "an angle in degrees";
inline constexpr const char kOperandDistance[] = "a distance";
inline constexpr const char kOperandRunway[] = "a runway number";
inline constexpr const char kOperandIdent[] = "the ident";
inline constexpr const char kOperandName[] = "the name";
inline constexpr const char kOperandText[] = "the text";
inline constexpr const char kOperandLatitude[] = "the latitude";
inline constexpr const char kOperandLongitude[] = "the longitude";
inline constexpr const char kOperandFrequency[] = "the frequency";
inline constexpr const char kOperandComFrequency[] = "the COM frequency";
inline constexpr const char kOperandAny[] = "an operand";
inline constexpr const char kOperandPointNumber[] = "a point number";
inline constexpr const char kOperandLabel[] = "a label";
inline constexpr const char kOperandFileName[] = "a file name";
inline constexpr const char kOperandVariableNumber[] = "a variable number";
inline constexpr const char kOperandColourNumber[] = "a colour number";
inline constexpr const char kOperandCInteger[] = "an integer";
inline constexpr const char kOperandHexadecimalWordOffset[] = "a hexadecimal word or offset";
inline constexpr const char kOperandDecimalWordOffset[] = "a decimal word or offset";
inline constexpr const char kOperandMacroParameter[] = "a macro parameter";
inline constexpr const char kOperandOptionKeyword[] = "an option keyword";
inline constexpr const char kOperandOptionValue[] = "the option's value";
inline constexpr const char kOperandObjectCode[] = "an object code";
inline constexpr const char kOperandUpDownNumber[] = "UP, DOWN or a number";
inline constexpr const char kOperandVectorFlags[] = "the vector flags";
// Keyword, operand count, plural ending.
inline constexpr const char kTakesOperandsFormat[] = "%s takes %d operand%s";
// Operand number and what it holds.
inline constexpr const char kOperandPhraseFormat[] = "operand %d, %s,";
inline constexpr const char kOperandMissing[] = " is missing";
inline constexpr const char kOperandSurplusFormat[] = "; operand %d is surplus";
inline constexpr const char kListNotClosed[] = "; the ')' that ends them is missing";
inline constexpr const char kOperandMalformed[] = " is malformed";
inline constexpr const char kOperandNotANumber[] = " is not a number";
inline constexpr const char kDidYouMeanFormat[] = "did you mean %s?";
inline constexpr const char kLineTooLong[] = "the statement is longer than 10239 characters and was cut";
inline constexpr const char kKeywordNeedsBlank[] = "a keyword must be followed by a blank";
inline constexpr const char kSwallowedFormat[] =
    "the ')' of this statement seems missing: it runs on over %s on line %d";
inline constexpr const char kVorBand[] = "VOR( frequency outside 108.00 to 117.95 MHz";
inline constexpr const char kIlsBand[] = "ILS( frequency outside 108.10 to 111.95 MHz on odd tenths";
inline constexpr const char kNdbBand[] = "NDB( frequency outside 190 to 1750 kHz";
inline constexpr const char kComBand[] = "COM frequency outside 118.000 to 136.975 MHz";
inline constexpr const char kMinutesBelow60[] = "minutes and seconds must be below 60";
inline constexpr const char kLatitudeRange[] = "latitude outside -90 to +90 degrees";
inline constexpr const char kLongitudeRange[] = "longitude outside -180 to +180 degrees";
inline constexpr const char kOutsideHeaderBounds[] = "position outside the HEADER( bounds";
inline constexpr const char kNoWorkingMemory[] = "no memory for the working buffers";
inline constexpr const char kCannotOpenSourceFormat[] = "cannot open the source file \"%s\": %s";
inline constexpr const char kNoWriterText[] = "a FIFO with no writer";
inline constexpr const char kNoHeaderText[] = "no HEADER( statement in the source file: the file type is 0";
inline constexpr const char kNdbStoreFull[] = "NDB table full: record dropped";
inline constexpr const char kMarkerStoreFull[] = "marker table full: record dropped";
inline constexpr const char kLandMeStoreFull[] = "LANDME table full: record dropped";
inline constexpr const char kSynthBlockStoreFull[] = "synthetic scenery store full: BLOCK dropped";
