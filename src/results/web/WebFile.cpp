// F2 on the web page: the record goes to the page through a function of its script
// (storage.js, linked in by library.js).
#include "results/ResultsFile.h"
#include "results/web/WebFile.h"

extern "C" void zorbix_page_save(const char* path, const char* record, std::size_t size);

namespace zorbix::results {

void saveResults(Calculator& calc) {
  PageCalls calls;
  calls.request = [](const std::string& path, const std::string& record) {
    zorbix_page_save(path.c_str(), record.data(), record.size());
  };
  saveResults(calc, calls);
}

}  // namespace zorbix::results
