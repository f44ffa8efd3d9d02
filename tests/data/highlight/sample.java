// entry
public class Hello {
  public static void main(String[] a) {
    int n = 42;
    System.out.println("hi");
  }
}
