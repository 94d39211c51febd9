#include "security/SignIn.h"

#include "security/frmPass.h"
#include "startup/Startup.h"
#include "ui/Prompt.h"

namespace zat::security {

void ShowSignIn()
{
    frmPass window;
    ui::execModal(&window);
}

void installSignIn()
{
    setSignInHandOff(&ShowSignIn);
}

} // namespace zat::security
