#include "scene-host/SceneHost.h"

#include <iostream>

int main(int argc, char** argv)
{
    return SceneHostMain(argc, argv, std::cout, std::cerr);
}
