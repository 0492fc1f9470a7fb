// Format sniffing: every example file gerbv's package ships, and small
// files of each format, of none, and of bytes no format has.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "tests/support/oracle.h"
#include "readers/format_sniff.h"
#include "readers/read_framework.h"

namespace {

// Puts the format sniffer through its two entrances: sniff_file for paths on disk, and
// sniff_bytes, through a small helper, for texts held in memory. The tables list an input with the
// format it must give, and the loops compare the two as names from sniffed_format_name, so a
// failure prints words instead of enum numbers. The later tests fix how much of the input counts
// and which reader's input format each sniffed format leads to. The tests share no state and can
// run in any order; the first one alone depends on files installed on the machine.
constexpr char EXAMPLES[] = "/usr/share/doc/gerbv/examples";

// The length is passed along with the pointer, so a NUL byte inside the text reaches the sniffer
// as data instead of ending it, and an empty text arrives as zero bytes.
sniff_result sniff(const std::string& text) {
  return sniff_bytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

// Texts, mails and PostScript that quote a block or two of data, pictures,
// PDF, CAD databases, aperture tables, reports and Protel's binary drill
// file are no data files.
TEST(FormatSniff, EveryExampleFileOfGerbv) {
  struct stat st;
  // The example files come from an installed package, so the directory is asked for before the
  // table is used. On a machine without it the rows below would not fail for their formats but
  // because sniff_file could not open the paths.
  TARN_NEED_ORACLE(stat(EXAMPLES, &st) == 0, "gerbv's example files");
  struct Case {
    const char* file;
    int format;
  };
  // File names are no guide to the expected format, and several rows show it: a drill file of
  // numpres ends in .grb, rs232_cm.drd is Gerber, and SE_SG_IF_V2.TXT is Excellon. ekf/l1.off is
  // the only row for RS-274-D, while the .off files under trailing are RS-274-X. No row here is
  // HPGL; that format is covered by the texts of SmallFiles. A new row needs its path relative to
  // EXAMPLES, without a leading slash.
  const Case cases[] = {
      {"Mentor-BoardStation/README.txt", SNIFF_UNKNOWN},
      {"Mentor-BoardStation/artwork_1.grb", SNIFF_GERBER_X},
      {"am-test/am-test.gbx", SNIFF_GERBER_X},
      {"amacro-ref/1.grb", SNIFF_GERBER_X},
      {"amacro-ref/README.txt", SNIFF_UNKNOWN},
      {"amacro-ref/full-ex.grb", SNIFF_GERBER_X},
      {"amacro-ref/gerbv_am_expression_bug.ger", SNIFF_GERBER_X},
      {"amacro-ref/jj1.drl", SNIFF_EXCELLON},
      {"amacro-ref/jj1.grb", SNIFF_GERBER_X},
      {"amacro-ref/limit-ex.grb", SNIFF_GERBER_X},
      {"amacro-ref/stp0.grb", SNIFF_GERBER_X},
      {"cslk/README.txt", SNIFF_UNKNOWN},
      {"cslk/cslk.gbx", SNIFF_GERBER_X},
      {"cslk/cslk.ps", SNIFF_UNKNOWN},
      {"dan/README.txt", SNIFF_UNKNOWN},
      {"dan/top.gbx", SNIFF_GERBER_X},
      {"dan/top_sr.gbx", SNIFF_GERBER_X},
      {"eaglecad1/top-cop.gbx", SNIFF_GERBER_X},
      {"eaglecad1/top-cop.pdf", SNIFF_UNKNOWN},
      {"ekf/README", SNIFF_UNKNOWN},
      {"ekf/ekf.gap", SNIFF_UNKNOWN},
      {"ekf/ekf_08.apt", SNIFF_UNKNOWN},
      {"ekf/l1.off", SNIFF_GERBER_D},
      {"ekf2/README.txt", SNIFF_UNKNOWN},
      {"ekf2/d1.grb", SNIFF_GERBER_X},
      {"ekf2/drill0.exc", SNIFF_EXCELLON},
      {"ekf2/drill1.exc", SNIFF_EXCELLON},
      {"ekf2/drill20.exc", SNIFF_EXCELLON},
      {"ekf2/drill30.exc", SNIFF_EXCELLON},
      {"ekf2/gnd.grb", SNIFF_GERBER_X},
      {"ekf2/l0.grb", SNIFF_GERBER_X},
      {"ekf2/l1.grb", SNIFF_GERBER_X},
      {"ekf2/l2.grb", SNIFF_GERBER_X},
      {"ekf2/l3.grb", SNIFF_GERBER_X},
      {"ekf2/l4.grb", SNIFF_GERBER_X},
      {"ekf2/l5.grb", SNIFF_GERBER_X},
      {"ekf2/pow.grb", SNIFF_GERBER_X},
      {"ekf2/pow3.grb", SNIFF_GERBER_X},
      {"ekf2/resplan.grb", SNIFF_GERBER_X},
      {"ekf2/sieb0.grb", SNIFF_GERBER_X},
      {"ekf2/sieb1.grb", SNIFF_GERBER_X},
      {"ekf2/stp0.grb", SNIFF_GERBER_X},
      {"ekf2/stp1.grb", SNIFF_GERBER_X},
      {"exposure/README.txt", SNIFF_UNKNOWN},
      {"exposure/example.grb", SNIFF_GERBER_X},
      {"exposure/example.jpg", SNIFF_UNKNOWN},
      {"hellboard/README", SNIFF_UNKNOWN},
      {"hellboard/hellboard.back.gbr", SNIFF_GERBER_X},
      {"hellboard/hellboard.fab.gbr", SNIFF_GERBER_X},
      {"hellboard/hellboard.front.gbr", SNIFF_GERBER_X},
      {"hellboard/hellboard.group1.gbr", SNIFF_GERBER_X},
      {"hellboard/hellboard.group2.gbr", SNIFF_GERBER_X},
      {"hellboard/hellboard.pcb", SNIFF_UNKNOWN},
      {"hellboard/hellboard.plated-drill.cnc", SNIFF_EXCELLON},
      {"jj/README.txt", SNIFF_UNKNOWN},
      {"jj/l1-1.grb", SNIFF_GERBER_X},
      {"jj/l1-2.grb", SNIFF_GERBER_X},
      {"jj/l1-3.grb", SNIFF_GERBER_X},
      {"jj/l1-orig.grb", SNIFF_GERBER_X},
      {"nollezappare/AssemblyTop.gdo", SNIFF_GERBER_X},
      {"nollezappare/EtchLayer2Bottom.gdo", SNIFF_GERBER_X},
      {"nollezappare/ThruHolePlated.ncd", SNIFF_EXCELLON},
      {"numpres/numpres.pcb", SNIFF_UNKNOWN},
      {"numpres/numpres.pcb.output_componentmask.grb", SNIFF_GERBER_X},
      {"numpres/numpres.pcb.output_componentsilk.grb", SNIFF_GERBER_X},
      {"numpres/numpres.pcb.output_group1.grb", SNIFF_GERBER_X},
      {"numpres/numpres.pcb.output_group2.grb", SNIFF_GERBER_X},
      {"numpres/numpres.pcb.output_plated-drill.grb", SNIFF_EXCELLON},
      {"numpres/numpres.pcb.output_soldermask.grb", SNIFF_GERBER_X},
      {"numpres/numpres.pcb.output_unplated-drill.grb", SNIFF_EXCELLON},
      {"orcad/README.txt", SNIFF_UNKNOWN},
      {"orcad/ast.ps", SNIFF_UNKNOWN},
      {"orcad/rs232_cm.asb", SNIFF_GERBER_X},
      {"orcad/rs232_cm.ast", SNIFF_GERBER_X},
      {"orcad/rs232_cm.bot", SNIFF_GERBER_X},
      {"orcad/rs232_cm.drd", SNIFF_GERBER_X},
      {"orcad/rs232_cm.smb", SNIFF_GERBER_X},
      {"orcad/rs232_cm.smt", SNIFF_GERBER_X},
      {"orcad/rs232_cm.ssb", SNIFF_GERBER_X},
      {"orcad/rs232_cm.sst", SNIFF_GERBER_X},
      {"orcad/rs232_cm.top", SNIFF_GERBER_X},
      {"orcad/thruhole.tap", SNIFF_EXCELLON},
      {"pick-and-place/LED.frontsilk.gbr", SNIFF_GERBER_X},
      {"pick-and-place/LED.xy", SNIFF_UNKNOWN},
      {"polarity/6_vbat.gbr", SNIFF_GERBER_X},
      {"polarity/README.txt", SNIFF_UNKNOWN},
      {"protel-pnp/Assembly_Drawings.pdf", SNIFF_UNKNOWN},
      {"protel-pnp/Final_Artwork_Prints.pdf", SNIFF_UNKNOWN},
      {"protel-pnp/Pick_Place_for_SE_SG_IF_V2.csv", SNIFF_UNKNOWN},
      {"protel-pnp/Pick_Place_for_SE_SG_IF_V2.txt", SNIFF_UNKNOWN},
      {"protel-pnp/README.txt", SNIFF_UNKNOWN},
      {"protel-pnp/SE_SG_IF_V2.DRL", SNIFF_UNKNOWN},
      {"protel-pnp/SE_SG_IF_V2.DRR", SNIFF_UNKNOWN},
      {"protel-pnp/SE_SG_IF_V2.GBL", SNIFF_GERBER_X},
      {"protel-pnp/SE_SG_IF_V2.GBO", SNIFF_GERBER_X},
      {"protel-pnp/SE_SG_IF_V2.GBS", SNIFF_GERBER_X},
      {"protel-pnp/SE_SG_IF_V2.GD1", SNIFF_GERBER_X},
      {"protel-pnp/SE_SG_IF_V2.GG1", SNIFF_GERBER_X},
      {"protel-pnp/SE_SG_IF_V2.GM1", SNIFF_GERBER_X},
      {"protel-pnp/SE_SG_IF_V2.GM2", SNIFF_GERBER_X},
      {"protel-pnp/SE_SG_IF_V2.GTL", SNIFF_GERBER_X},
      {"protel-pnp/SE_SG_IF_V2.GTO", SNIFF_GERBER_X},
      {"protel-pnp/SE_SG_IF_V2.GTS", SNIFF_GERBER_X},
      {"protel-pnp/SE_SG_IF_V2.LDP", SNIFF_UNKNOWN},
      {"protel-pnp/SE_SG_IF_V2.REP", SNIFF_UNKNOWN},
      {"protel-pnp/SE_SG_IF_V2.RUL", SNIFF_UNKNOWN},
      {"protel-pnp/SE_SG_IF_V2.TXT", SNIFF_EXCELLON},
      {"protel-pnp/SE_SG_IF_V2.apr", SNIFF_UNKNOWN},
      {"protel-pnp/Status_Report.txt", SNIFF_UNKNOWN},
      {"thermal/README.txt", SNIFF_UNKNOWN},
      {"thermal/bpB.GP1", SNIFF_GERBER_X},
      {"thermal/bpB.png", SNIFF_UNKNOWN},
      {"thermal/dsp.GP1", SNIFF_GERBER_X},
      {"thermal/dsp.png", SNIFF_UNKNOWN},
      {"trailing/README.txt", SNIFF_UNKNOWN},
      {"trailing/cd1r2.1_sieb0.off", SNIFF_GERBER_X},
      {"trailing/cd1r2.1_sieb1.off", SNIFF_GERBER_X},
      {"uwe/example-cairo.png", SNIFF_UNKNOWN},
      {"uwe/example-gdk.png", SNIFF_UNKNOWN},
      {"uwe/example-viewmate.png", SNIFF_UNKNOWN},
      {"uwe/example.gbr", SNIFF_GERBER_X},
      {"uwe/mail.txt", SNIFF_UNKNOWN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = std::string(EXAMPLES) + "/" + c.file;
    sniff_result r = sniff_file(path.c_str());
    // Many rows expect SNIFF_UNKNOWN, so the format alone would not tell a file that was read and
    // not recognised from one that was never opened. This check keeps a misspelt path from passing
    // as a correct answer.
    EXPECT_EQ(r.opened, 1);
    EXPECT_STREQ(sniffed_format_name(r.format), sniffed_format_name(c.format));
  }
}

// These texts cover by hand what the example files leave open: HPGL in several layouts, lower
// case, both kinds of line end, and near misses that carry real blocks of data inside a mail, a
// PostScript or a PDF file. The near misses matter as much as the hits, since a sniffer that only
// looked for one parameter block would accept them.
TEST(FormatSniff, SmallFiles) {
  struct Case {
    const char* name;
    // A std::string rather than a char pointer because the NUL row has data on both sides of the
    // zero byte. Its length is given by hand: 4 characters for D10*, 8 for the first flash, 1 for
    // the NUL and 8 for the second flash make 21. Change the literal and the 21 must follow.
    std::string text;
    int format;
    // Expected as 1 just where a tool is given a size, as in T1C0.035, whether that stands in the
    // header or among the data. A tool that is only selected (T1 alone) gives 0, and so does a
    // Gerber aperture definition such as %ADD10C,0.010*%.
    int defines_tools;
  };
  // In the label row the star inside the HPGL text must not be taken for a Gerber block end; the
  // label runs to its \x03 character. The CR LF and lower case rows repeat the Excellon header and
  // must give the same answer, the tool size included.
  const Case cases[] = {
      {"RS-274-X", "%FSLAX24Y24*%\n%MOIN*%\n%ADD10C,0.010*%\nD10*\nX0Y0D03*\nM02*\n",
       SNIFF_GERBER_X, 0},
      {"RS-274-X after comments", "G04 made by hand*\nG04 second*\n%FSLAX24Y24*%\nD10*X1Y1D03*M02*",
       SNIFF_GERBER_X, 0},
      {"RS-274-X with one parameter block", "%FSLAX23Y23*%\nD10*\nX1Y1D03*\n", SNIFF_GERBER_X, 0},
      {"RS-274-D", "D10*\nX100Y200D03*\nX300D02*\nY400D01*\nM02*\n", SNIFF_GERBER_D, 0},
      {"RS-274-D with G codes and comments", "G04 plot*G01*G54D11*X1Y1D02*X2Y2D01*M02*",
       SNIFF_GERBER_D, 0},
      {"RS-274-D in one long line", "D10*X1Y1D03*X2Y2D03*X3Y3D03*", SNIFF_GERBER_D, 0},
      {"Excellon with a header", "M48\nINCH,TZ\nT1C0.035\n%\nT1\nX1000Y1000\nM30\n",
       SNIFF_EXCELLON, 1},
      {"Excellon header without sizes", "M48\nMETRIC\n%\nT1\nX1000Y1000\nM30\n", SNIFF_EXCELLON, 0},
      {"Excellon with comment lines first", "; drill file\n;FILE_FORMAT=2:4\nM48\nINCH,LZ\n%\n",
       SNIFF_EXCELLON, 0},
      {"Excellon sizes within the data", "%\nT1C0.028F200S100\nX002250Y002300\nM30\n",
       SNIFF_EXCELLON, 1},
      {"NC drill data without a header", "T1\nX1000Y1000\nX2000Y1000\nT2\nX3000Y3000\nM30\n",
       SNIFF_EXCELLON, 0},
      {"CR LF line ends", "M48\r\nINCH,TZ\r\nT1C0.035\r\n%\r\nT1\r\nX1Y1\r\n", SNIFF_EXCELLON, 1},
      {"lower case", "m48\ninch,tz\nt1c0.035\n%\nt1\nx1y1\n", SNIFF_EXCELLON, 1},
      {"HPGL", "IN;SP1;PU0,0;PD1000,0,1000,1000;PU;SP0;", SNIFF_HPGL, 0},
      {"HPGL without separators", "INSP1PU0,0PD100,0PD100,100PU", SNIFF_HPGL, 0},
      {"HPGL with a label", "IN;SP1;PA100,100;LBHello*World\x03;PU;", SNIFF_HPGL, 0},
      {"HPGL with device control first", "\x1b.(\x1b.I81;;17:IN;SP1;PU0,0;PD10,10;",
       SNIFF_HPGL, 0},
      {"HP-GL/2 in lines", "IN;\nDF;\nSP1;\nPA0,0;\nPD100,100;\n", SNIFF_HPGL, 0},
      {"empty", "", SNIFF_UNKNOWN, 0},
      {"blanks only", "   \r\n\t\n", SNIFF_UNKNOWN, 0},
      {"prose", "This is a note about the board.\nIt has no data.\n", SNIFF_UNKNOWN, 0},
      {"prose naming a block", "The file starts with %MOIN*%. Then data follow.", SNIFF_UNKNOWN, 0},
      {"a mail quoting data", "From someone\nSubject: board\n\n%FSLAX24Y24*%\n%MOIN*%\nD10*\n",
       SNIFF_UNKNOWN, 0},
      {"PostScript", "%!PS-Adobe-3.0\n%%Title: board\n%FSLAX24Y24*%\n", SNIFF_UNKNOWN, 0},
      {"PDF", "%PDF-1.4\n%FSLAX24Y24*%\n%MOIN*%\n", SNIFF_UNKNOWN, 0},
      {"a NUL byte", std::string("D10*X1Y1D03*\0X2Y2D03*", 21), SNIFF_UNKNOWN, 0},
      {"binary bytes", "D10*\x90\x91\x92\x93\x94\x95\x96\x97\x98\x99X1Y1D03*X2Y2D03*",
       SNIFF_UNKNOWN, 0},
      {"a lone percent sign", "%", SNIFF_UNKNOWN, 0},
      {"an unclosed parameter block", "%FSLAX24Y24", SNIFF_UNKNOWN, 0},
      {"stars only", "*****\n*****\n", SNIFF_UNKNOWN, 0},
      {"two letters and nothing else", "IN", SNIFF_UNKNOWN, 0},
      {"a CSV table", "\"Designator\",\"X\",\"Y\"\n\"R1\",\"10\",\"20\"\n", SNIFF_UNKNOWN, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sniff_result r = sniff(c.text);
    EXPECT_STREQ(sniffed_format_name(r.format), sniffed_format_name(c.format));
    EXPECT_EQ(r.defines_tools, c.defines_tools);
  }
}

TEST(FormatSniff, OnlyTheFirstBlocksCount) {
  // Data far into a file of prose do not make it a data file, nor prose
  // far into a data file a text.
  std::string late(SNIFF_BYTES, ' ');
  // One character that is not blank, so that the leading stretch is not merely empty space. The
  // string is SNIFF_BYTES long at this point and stays so.
  late[0] = 'x';
  // The appended blocks begin exactly at offset SNIFF_BYTES, the first position that must no
  // longer count. On their own they would be recognised, as the next text shows with the same
  // blocks in front.
  late += "%FSLAX24Y24*%\n%MOIN*%\nD10*X1Y1D03*";
  EXPECT_EQ(sniff(late).format, SNIFF_UNKNOWN);
  // The reverse case: the data come first and the filler alone is already SNIFF_BYTES long, so the
  // whole is longer than the part that counts and the verdict has to rest on its beginning.
  std::string early = "%FSLAX24Y24*%\n%MOIN*%\nD10*X1Y1D03*\n" + std::string(SNIFF_BYTES, 'x');
  EXPECT_EQ(sniff(early).format, SNIFF_GERBER_X);
}

// Both Gerber dialects lead to the one Gerber reader, so the difference between them is lost in
// this step; a caller that needs it has to keep the sniffed format.
TEST(FormatSniff, InputFormats) {
  EXPECT_EQ(sniffed_input_format(SNIFF_GERBER_X), FORMAT_GERBER);
  EXPECT_EQ(sniffed_input_format(SNIFF_GERBER_D), FORMAT_GERBER);
  EXPECT_EQ(sniffed_input_format(SNIFF_EXCELLON), FORMAT_DRILL);
  EXPECT_EQ(sniffed_input_format(SNIFF_HPGL), FORMAT_HPGL);
  EXPECT_EQ(sniffed_input_format(SNIFF_UNKNOWN), -1);
  // A file that cannot be opened gives the same -1 as a file of unknown format. Only the opened
  // field of sniff_file, checked next, tells the two apart.
  EXPECT_EQ(sniff_input_format("/no/such/file.gbr"), -1);
  EXPECT_EQ(sniff_file("/no/such/file.gbr").opened, 0);
  // NUL is the null device on Windows and must not count as an opened file there; elsewhere it is
  // just a relative file name.
  EXPECT_EQ(sniff_file("NUL").opened, 0);
}

}  // namespace
