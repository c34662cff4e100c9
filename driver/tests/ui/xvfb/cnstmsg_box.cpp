// Shows the question of a conflict of the fixture's records (a roll paper for
// the manual feed) in a message box, as PEL_UI shows windows, with the
// driver's shipped texts, and ends with the box's answer: 0 OK, 1 Cancel
// (2: the set-up failed). With --cancel it presses Cancel itself once the
// box is drawn, for a run whose frames are PNG files.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>

#include "CnstMsg.h"
#include "cnstmsg_env.h"
#include "platform/present.h"

int main(int argc, char** argv) {
  const bool cancel = argc > 1 && !std::strcmp(argv[1], "--cancel");
  std::ifstream shipped(PEL_PELRES, std::ios::binary);
  std::ostringstream strings;
  strings << shipped.rdbuf();
  MsgEnv e(strings.str());
  if (!shipped || !e.ready) {
    std::fprintf(stderr, "cnstmsg_box: the fixture could not be made\n");
    return 2;
  }
  // Headless input: the box is on its frames once its loop waits.
  std::function<bool(HWND)> script;
  if (cancel) script = [](HWND modal) { return modal && PostMessageW(modal, WM_COMMAND, IDCANCEL, 0); };
  pel_set_idle_script(script);
  const int16_t manual = 4;
  const ITEMVALUE source{13, 2, &manual};
  Conflict conflict({102});
  const int answer = CnstMsg_AskConflict(nullptr, &e.ctx, &source, conflict.get(), nullptr);
  std::printf("answer %d\n", answer);
  return answer;
}
