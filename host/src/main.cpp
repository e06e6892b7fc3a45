/*
 * Hands the embedded page table to run_application and returns its result as the exit status.
 */
#include "app/application.hpp"
#include "pages/page_table.hpp"

int main() {
    return hexbuster::app::run_application(hexbuster::pages::embedded_page_table());
}
