// The run log file's name on POSIX: the locale's date and time formats
// (D_FMT, T_FMT).
#include <langinfo.h>

#include <ctime>
#include <string>

#include "log_file_name.h"

namespace kestrin {

std::u16string DatedLogFileName(const std::u16string &prefix, const std::u16string &folder) {
  const std::time_t now = std::time(nullptr);
  std::tm moment{};
  if (!localtime_r(&now, &moment)) return {};
  // nl_langinfo's buffer can change with the next call, so copy the first.
  const std::string dateFormat = nl_langinfo(D_FMT);
  return DatedLogFileName(prefix, folder, moment, dateFormat.c_str(), nl_langinfo(T_FMT));
}

}  // namespace kestrin
