#pragma once

#include <string>

// What a user is told to do with an error the program cannot mend by itself. The project has
// no support desk: the details are in the log file, and problems go where the README says.
inline std::string ProblemReportAdvice(const std::string& log_file_name) {
  return "If you need assistance please make a note of this error, what action you were "
         "performing at the time of error, along with any other pertinent information. The "
         "error and the statement that failed are written to the log file " +
         log_file_name +
         ". Report the problem as the section \"Reporting a problem\" of Hexvane's README "
         "describes, with that file attached.";
}
