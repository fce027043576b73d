#include "scene-host/SceneHost.h"

#include <exception>
#include <iostream>

int main(int argc, char** argv)
{
    try {
        return SceneHostMain(argc, argv, std::cout, std::cerr);
    } catch (const std::exception& e) {
        std::cerr << "scene-host: " << e.what() << "\n";
    } catch (...) {
        std::cerr << "scene-host: unexpected failure\n";
    }
    return 2;
}
