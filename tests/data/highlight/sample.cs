// entry
class Hello {
  static void Main() {
    int n = 42;
    Console.WriteLine("hi");
  }
}
