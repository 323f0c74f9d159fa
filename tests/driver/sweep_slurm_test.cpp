/*
 * Tests the writing of Slurm job array scripts from a list of shell commands, one command per
 * task. Numbered commands are passed to SlurmScripts, so the run number found in a script shows
 * which command landed on which task. A small sweep is compared as whole text, while larger ones
 * are checked by branch counts and by the runs at the array borders.
 */
#include "driver/sweep_slurm.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> Lines(int n) {
  std::vector<std::string> lines;
  // Run numbers start at 1, like the task ids.
  for (int k = 1; k <= n; ++k) lines.push_back("cd '/w' && 'telvanor' '--run-number' '" + std::to_string(k) + "'");
  return lines;
}

// How many times `part` is in `text`.
int Count(const std::string& text, const std::string& part) {
  int n = 0;
  // The search resumes one character after each match, so overlapping matches count too: "aa" is
  // found twice in "aaa".
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(SlurmScripts, OneArrayRunsLineTaskIdOfTheJobLinesEmbedded) {
  const std::vector<SlurmScript> s = SlurmScripts("/x/SWEEP.sbatch", Lines(3), kSlurmMaxArraySize, "/rows", "QAM16");
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0].path, "/x/SWEEP.sbatch");
  // The task id selects one branch of the case statement, and an id outside the array ends with
  // status 2 instead of passing silently.
  EXPECT_EQ(s[0].text,
            "#!/bin/sh\n"
            "# Runs 1 to 3 of the sweep of QAM16 (job array 1 of 1): task i makes the i-th run below.\n"
            "#SBATCH --job-name=telvanor-QAM16\n"
            "#SBATCH --array=1-3\n"
            "#SBATCH --ntasks=1\n"
            "#SBATCH --cpus-per-task=1\n"
            "#SBATCH --output=/rows/slurm-%A_%a.out\n"
            "case \"$SLURM_ARRAY_TASK_ID\" in\n"
            "1) cd '/w' && 'telvanor' '--run-number' '1' ;;\n"
            "2) cd '/w' && 'telvanor' '--run-number' '2' ;;\n"
            "3) cd '/w' && 'telvanor' '--run-number' '3' ;;\n"
            "*) echo \"telvanor: task $SLURM_ARRAY_TASK_ID is not in this job array (1 to 3)\" >&2; exit 2 ;;\n"
            "esac\n");
}

TEST(SlurmScripts, ASweepLargerThanAnArrayIsSplitIntoArraysOfAtMostMaxArraySizeLessOne) {
  // MaxArraySize 1001: indices up to 1000. 2500 runs: 1000, 1000 and 500.
  const std::vector<SlurmScript> s = SlurmScripts("d.x/SWEEP.sbatch", Lines(2500), 1001, "/rows", "L");
  ASSERT_EQ(s.size(), 3u);
  EXPECT_EQ(s[0].path, "d.x/SWEEP.sbatch");
  // The number goes before the extension of the file name. The folder has a dot as well, which
  // must not be mistaken for that extension.
  EXPECT_EQ(s[1].path, "d.x/SWEEP-2.sbatch");
  EXPECT_EQ(s[2].path, "d.x/SWEEP-3.sbatch");
  const int counts[] = {1000, 1000, 500};
  for (int a = 0; a < 3; ++a) {
    SCOPED_TRACE(a);
    EXPECT_NE(s[a].text.find("#SBATCH --array=1-" + std::to_string(counts[a]) + "\n"), std::string::npos);
    // Only command branches end in a quote before the semicolons. The fallback branch ends in
    // "exit 2 ;;" and is not counted.
    EXPECT_EQ(Count(s[a].text, "' ;;\n"), counts[a]);
  }
  // Task 1 of the second array is run 1001, its last task run 2000; the third ends with run 2500.
  EXPECT_NE(s[1].text.find("\n1) cd '/w' && 'telvanor' '--run-number' '1001' ;;\n"), std::string::npos);
  // The leading newline ties the match to a whole task id, so "500) " cannot match the end of
  // "1500) ".
  EXPECT_NE(s[1].text.find("\n1000) cd '/w' && 'telvanor' '--run-number' '2000' ;;\n"), std::string::npos);
  EXPECT_NE(s[2].text.find("\n500) cd '/w' && 'telvanor' '--run-number' '2500' ;;\n"), std::string::npos);
  EXPECT_EQ(SlurmScripts("S", Lines(4), 3, "/r", "L").size(), 2u);  // arrays of 2
  EXPECT_EQ(SlurmScripts("S", Lines(4), 3, "/r", "L")[1].path, "S-2");
  // 1000 runs exactly fill one array, and one more needs a second script.
  EXPECT_EQ(SlurmScripts("S", Lines(1000), 1001, "/r", "L").size(), 1u);
  EXPECT_EQ(SlurmScripts("S", Lines(1001), 1001, "/r", "L").size(), 2u);
}

TEST(SlurmScripts, ALogFolderThatCannotStandInAnSbatchLineIsLeftToSlurm) {
  // A blank would split the option and a percent sign would start a Slurm file name pattern. For
  // these folders the line is left out altogether.
  for (const char* dir : {"/my rows", "/r%s", "/r'q", ""}) {
    SCOPED_TRACE(dir);
    EXPECT_EQ(SlurmScripts("S", Lines(1), 1001, dir, "L")[0].text.find("--output"), std::string::npos);
  }
}

}  // namespace
