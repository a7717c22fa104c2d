#include "Program.h"

#include <QMdiSubWindow>

#include "Guarded.h"
#include "MemDump.h"
#include "Windows.h"
#include "flash.h"
#include "log.h"
#include "main.h"
#include "register.h"

namespace vindle {

TVindle::TVindle(std::string_view commandLine, const TSettings& settings)
    : settings_(settings), access_(commandLine, settings_) {
    main_ = std::make_unique<TfMain>(access_, settings_);
    fMain = main_.get();

    auto* log = new TfLog;
    fLog = log;
    log->SetFrame(fMain->AddChild(log));
    Guarded([log] { log->FormCreate(); });
    log->Frame()->showMaximized();

    auto* reg = new TfReg(access_);
    fReg = reg;
    reg->SetFrame(fMain->AddChild(reg));
    reg->Frame()->show();

    auto* dump = new TfMemDump;
    fMemDump = dump;
    dump->SetFrame(fMain->AddChild(dump));
    dump->Frame()->setEnabled(false);
    dump->Frame()->show();

    auto* flash = new TfFlash(access_);
    fFlash = flash;
    flash->SetFrame(fMain->AddChild(flash));
    Guarded([flash] { flash->FormCreate(); });
    flash->Frame()->showMaximized();
}

TVindle::~TVindle() {
    main_->tmPoll.stop();
    // A flash run still going is stopped while the port and the link it uses still exist.
    if (fFlash != nullptr) {
        fFlash->AbandonRun();
    }
    fFlash = nullptr;
    fMemDump = nullptr;
    fReg = nullptr;
    fLog = nullptr;
    main_.reset();
    fMain = nullptr;
}

void TVindle::Show() {
    main_->show();
}

void TVindle::RaiseMain() {
    main_->show();
    if (main_->isMinimized()) {
        main_->showNormal();
    }
    main_->raise();
    main_->activateWindow();
}

}  // namespace vindle
