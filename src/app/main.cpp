#include "app/guarded_application.h"
#include "app/program.h"
#include "browser/engine.h"

int main(int argc, char** argv) {
    const pg::browser::EngineLifetime engine;
    pg::app::GuardedApplication app(argc, argv);
    pg::app::ProgramOptions options;
    options.programFolder = (QCoreApplication::applicationDirPath() + "/").toStdString();
    pg::app::Program program(app, options);
    program.start();
    return app.exec();
}
